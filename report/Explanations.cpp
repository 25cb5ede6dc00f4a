#include "report/Explanations.h"

#include <algorithm>
#include <map>
#include <set>

#include "report/Firmware.h"
#include "report/JsonFields.h"
#include "report/ReportText.h"
#include "support/ExportTable.h"

namespace vek::report {
namespace {

constexpr std::size_t ValueWidth = 40;  // a value quoted inside an explanation

std::vector<const Json*> Parts(const Json& entry, std::string_view kind) {
    std::vector<const Json*> parts;
    for (const Json* part : ObjectItems(entry, "parts")) {
        if (TextOf(*part, "kind") == kind) parts.push_back(part);
    }
    return parts;
}

// ReportProblem has checked both: raw.hex is hex, written is null or holds hex.
std::vector<std::uint8_t> RawBytes(const Json& entry, const std::string& name) {
    return RequiredHex(RequiredObject(entry, "raw", {name, "raw bytes"}), "hex", {name, "raw bytes in hex"});
}

std::optional<std::vector<std::uint8_t>> WrittenBytes(const Json& entry, const std::string& name) {
    const Json* written = NullableObject(entry, "written", {name, "written bytes"});
    if (written == nullptr) return std::nullopt;
    return RequiredHex(*written, "hex", {name, "written bytes in hex"});
}

std::string Quoted(std::string_view text) { return "\"" + Shortened(Escaped(text), ValueWidth) + "\""; }

std::string Quoted(const std::vector<std::uint8_t>& bytes) {
    return "\"" + Shortened(Escaped(bytes), ValueWidth) + "\"";
}

// The flag names of a part in words, for a parenthesis: "virtual, locally administered address".
std::string FlagWords(const Json& part) {
    std::vector<std::string_view> words;
    for (const Json* flag : ObjectItems(part, "flags")) {
        const auto kind = FlagKindNamed(TextOf(*flag, "flag"));
        if (kind && std::find(words.begin(), words.end(), FlagWords(*kind)) == words.end()) {
            words.push_back(FlagWords(*kind));
        }
    }
    std::string out;
    for (const std::string_view word : words) out += (out.empty() ? "" : ", ") + std::string(word);
    return out;
}

std::string InParentheses(const std::string& words) { return words.empty() ? std::string() : " (" + words + ")"; }

bool HasFlag(const Json& part, std::string_view flag) {
    const auto flags = ObjectItems(part, "flags");
    return std::any_of(flags.begin(), flags.end(), [&](const Json* f) { return TextOf(*f, "flag") == flag; });
}

struct Explanation {
    std::vector<std::string> Details;
    std::string Summary;
};

// --- adapters --------------------------------------------------------------------------

struct Adapter {
    std::string Bytes;  // the four bytes it adds, in hex
    const Json* Part;
};

std::vector<Adapter> CountedAdapters(const Json& entry) {
    std::vector<Adapter> adapters;
    for (const Json* part : Parts(entry, "adapter")) {
        if (TruthField(*part, "ethernet").value_or(false)) adapters.push_back({TextOf(*part, "bytes"), part});
    }
    return adapters;
}

std::string Describe(const Adapter& adapter) {
    return Quoted(TextOf(*adapter.Part, "description")) + " " + TextOf(*adapter.Part, "address");
}

// The adapters of `from` that `other` lacks, each matched at most once.
std::vector<Adapter> Missing(const std::vector<Adapter>& from, const std::vector<Adapter>& other) {
    std::multiset<std::string> left;
    for (const Adapter& a : other) left.insert(a.Bytes);
    std::vector<Adapter> missing;
    for (const Adapter& a : from) {
        const auto found = left.find(a.Bytes);
        if (found == left.end()) {
            missing.push_back(a);
        } else {
            left.erase(found);
        }
    }
    return missing;
}

std::optional<Explanation> ExplainAdapters(const Json& a, const Json& b) {
    const auto inA = CountedAdapters(a);
    const auto inB = CountedAdapters(b);
    if (Parts(a, "adapter").empty() && Parts(b, "adapter").empty()) return std::nullopt;
    const auto added = Missing(inB, inA);
    const auto removed = Missing(inA, inB);
    Explanation out;
    if (added.empty() && removed.empty()) {
        if (inA.size() == inB.size() && inA.size() > 1) {
            std::string order;
            for (const Adapter& adapter : inB) order += (order.empty() ? "" : ", ") + TextOf(*adapter.Part, "address");
            out.Details.push_back("the same adapters in another order; now " + order);
            out.Summary = "the same adapters in another order";
            return out;
        }
        return std::nullopt;
    }
    if (added.size() == 1 && removed.size() == 1 &&
        TextOf(*added[0].Part, "description") == TextOf(*removed[0].Part, "description")) {
        const std::string flags = InParentheses(FlagWords(*added[0].Part));
        out.Details.push_back("adapter " + Quoted(TextOf(*added[0].Part, "description")) + " changed address from " +
                              TextOf(*removed[0].Part, "address") + " to " + TextOf(*added[0].Part, "address") + flags);
        out.Summary = "adapter address changed" + flags;
        return out;
    }
    // The summary counts adapters that look alike: "2 adapters added (virtual)".
    std::vector<std::pair<std::string, int>> summaries;
    const auto count = [&](const std::string& what) {
        for (auto& [text, n] : summaries) {
            if (text == what) {
                ++n;
                return;
            }
        }
        summaries.push_back({what, 1});
    };
    for (const Adapter& adapter : added) {
        const std::string flags = InParentheses(FlagWords(*adapter.Part));
        out.Details.push_back("adapter added: " + Describe(adapter) + flags);
        count("added" + flags);
    }
    for (const Adapter& adapter : removed) {
        const std::string flags = InParentheses(FlagWords(*adapter.Part));
        out.Details.push_back("adapter removed: " + Describe(adapter) + flags);
        count("removed" + flags);
    }
    for (const auto& [text, n] : summaries) {
        out.Summary +=
            (out.Summary.empty() ? "" : ", ") + (n == 1 ? "adapter " + text : std::to_string(n) + " adapters " + text);
    }
    return out;
}

// --- WMI properties ----------------------------------------------------------------------

struct PropertyKey {
    long long Object;
    std::string Name;
    auto operator<=>(const PropertyKey&) const = default;
};

std::map<PropertyKey, const Json*> Properties(const Json& entry) {
    std::map<PropertyKey, const Json*> properties;
    for (const Json* part : Parts(entry, "property"))
        properties[{IntegerField(*part, "object").value_or(0), TextOf(*part, "name")}] = part;
    return properties;
}

long long ObjectCount(const std::map<PropertyKey, const Json*>& properties) {
    long long count = 0;
    for (const auto& [key, part] : properties) count = std::max(count, key.Object + 1);
    return count;
}

std::string PropertyValue(const Json* part) {
    if (part == nullptr) return "nothing";
    const auto value = TextField(*part, "value");
    if (!value) return "null";
    return Quoted(*value) + (HasFlag(*part, "placeholder") ? " (placeholder)" : "");
}

std::optional<std::string> RawValue(const std::map<PropertyKey, const Json*>& properties, const PropertyKey& key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::nullopt : TextField(*found->second, "value");
}

std::string FirmwareVersion(const std::optional<std::string>& value) { return value ? Quoted(*value) : "nothing"; }

std::optional<Explanation> ExplainProperties(const Json& a, const Json& b) {
    const auto inA = Properties(a);
    const auto inB = Properties(b);
    if (inA.empty() && inB.empty()) return std::nullopt;
    const long long objectsA = ObjectCount(inA);
    const long long objectsB = ObjectCount(inB);
    std::string className;
    for (const auto* side : {&inA, &inB}) {
        if (className.empty() && !side->empty()) className = TextOf(*side->begin()->second, "class");
    }

    Explanation out;
    std::vector<PropertyChange> changes;
    if (objectsA != objectsB) {
        out.Details.push_back(className + ": " + std::to_string(objectsB) + " object(s) instead of " +
                              std::to_string(objectsA));
        out.Summary = std::to_string(objectsB) + " " + className + " object(s) instead of " + std::to_string(objectsA);
    }
    // Property by property over the objects both have.
    std::set<PropertyKey> keys;
    for (const auto& [key, part] : inA) keys.insert(key);
    for (const auto& [key, part] : inB) keys.insert(key);
    for (const PropertyKey& key : keys) {
        if (key.Object >= std::min(objectsA, objectsB)) continue;
        const auto foundA = inA.find(key);
        const auto foundB = inB.find(key);
        const std::string before = PropertyValue(foundA == inA.end() ? nullptr : foundA->second);
        const std::string after = PropertyValue(foundB == inB.end() ? nullptr : foundB->second);
        if (before == after) continue;
        const std::string where =
            (std::max(objectsA, objectsB) > 1 ? "object " + std::to_string(key.Object) + " " : "");
        out.Details.push_back(where + key.Name + " changed from " + before + " to " + after);
        changes.push_back({key.Name, RawValue(inA, key), RawValue(inB, key)});
    }
    if (const auto update = objectsA == objectsB ? FirmwareUpdate(className, changes) : std::nullopt) {
        out.Summary =
            "firmware updated from " + FirmwareVersion(update->Before) + " to " + FirmwareVersion(update->After);
        out.Details.insert(out.Details.begin(), out.Summary);
        return out;
    }
    if (!changes.empty()) {
        const std::string what = changes.size() == 1
                                     ? out.Details.back()
                                     : changes[0].Name + " and " + std::to_string(changes.size() - 1) +
                                           " more propert" + (changes.size() == 2 ? "y" : "ies") + " changed";
        out.Summary += (out.Summary.empty() ? "" : ", ") + what;
    }
    if (out.Details.empty()) return std::nullopt;
    return out;
}

// --- drive serial ------------------------------------------------------------------------

const Json* AcceptedDrive(const Json& entry) {
    for (const Json* part : Parts(entry, "drive")) {
        if (TruthField(*part, "accepted").value_or(false)) return part;
    }
    return nullptr;
}

std::string Source(const Json& part) { return TextOf(part, "method") + " on " + TextOf(part, "device"); }

std::optional<Explanation> ExplainDrive(const Json& a, const Json& b) {
    const Json* fromA = AcceptedDrive(a);
    const Json* fromB = AcceptedDrive(b);
    if (fromA == nullptr && fromB == nullptr) return std::nullopt;
    Explanation out;
    if (fromA == nullptr || fromB == nullptr) {
        const Json& found = fromA ? *fromA : *fromB;
        out.Details.push_back("only report " + std::string(fromA ? "A" : "B") +
                              " has a drive serial: " + Quoted(TextOf(found, "text")) + " from " + Source(found));
        out.Summary = std::string("drive serial ") + (fromA ? "lost" : "appeared");
    } else if (TextOf(*fromA, "method") != TextOf(*fromB, "method")) {
        out.Details.push_back("drive serial from another method: " + Source(*fromA) + " before, " + Source(*fromB) +
                              " now");
        out.Summary = "drive serial from another method";
    } else if (TextOf(*fromA, "device") != TextOf(*fromB, "device")) {
        out.Details.push_back("drive serial from another drive: " + TextOf(*fromA, "device") + " before, " +
                              TextOf(*fromB, "device") + " now");
        out.Summary = "drive serial from another drive";
    } else if (TextOf(*fromA, "text") != TextOf(*fromB, "text")) {
        out.Details.push_back("drive serial changed from " + Quoted(TextOf(*fromA, "text")) + " to " +
                              Quoted(TextOf(*fromB, "text")) + " (" + Source(*fromB) + ")");
        out.Summary = "drive serial changed";
    } else {
        return std::nullopt;
    }
    return out;
}

// --- values without parts ----------------------------------------------------------------

// What the export table calls the value; an export the table does not know has a "value".
std::string Noun(const std::string& exportName) {
    const ExportEntry* entry = FindExport(exportName);
    return entry != nullptr ? entry->Noun : "value";
}

Explanation ExplainValue(const std::string& name, const std::vector<std::uint8_t>& rawA,
                         const std::vector<std::uint8_t>& rawB) {
    const std::string noun = Noun(name);
    if (rawA.empty()) return {{"no " + noun + " in report A; " + Quoted(rawB) + " in report B"}, noun + " appeared"};
    if (rawB.empty()) return {{Quoted(rawA) + " in report A; no " + noun + " in report B"}, noun + " lost"};
    return {{noun + " changed from " + Quoted(rawA) + " to " + Quoted(rawB)}, noun + " changed"};
}

// What to mind about an equal binding: a placeholder that other machines share.
std::vector<std::string> SharedValueWarnings(const Json& entry) {
    std::vector<std::string> warnings;
    for (const Json* flag : ObjectItems(entry, "flags")) {
        if (TextOf(*flag, "flag") != "placeholder") continue;
        const std::string part = TextOf(*flag, "part");
        warnings.push_back((part.empty() ? std::string("the value") : part) + " is a placeholder (" +
                           TextOf(*flag, "reason") + "): machines that share it share this digest");
    }
    return warnings;
}

ExportComparison CompareExport(const std::string& name, const Json* a, const Json* b) {
    ExportComparison out;
    out.Name = name;
    const Json& present = a ? *a : *b;
    out.Binding = TextOf(present, "kind") == "binding";
    if (a == nullptr || b == nullptr) {
        out.Details.push_back(std::string("missing from report ") + (a ? "B" : "A"));
        out.Summary = std::string("missing from report ") + (a ? "B" : "A");
        const auto raw = RawBytes(present, name);
        (a ? out.RawA : out.RawB) = Escaped(raw);
        (a ? out.LengthA : out.LengthB) = raw.size();
        return out;
    }
    const auto rawA = RawBytes(*a, name);
    const auto rawB = RawBytes(*b, name);
    out.RawA = Escaped(rawA);
    out.RawB = Escaped(rawB);
    out.LengthA = rawA.size();
    out.LengthB = rawB.size();
    out.Equal = WrittenBytes(*a, name) == WrittenBytes(*b, name);
    if (out.Equal) {
        out.Details = SharedValueWarnings(*b);
        if (rawA != rawB) out.Details.push_back("the written bytes are equal although the raw bytes differ");
        return out;
    }
    if (rawA == rawB) {
        out.Details.push_back("the same raw bytes, but the exports wrote different bytes: the libraries disagree");
        out.Summary = "same raw bytes, different result";
        return out;
    }
    std::optional<Explanation> explanation = ExplainAdapters(*a, *b);
    if (!explanation) explanation = ExplainProperties(*a, *b);
    if (!explanation) explanation = ExplainDrive(*a, *b);
    if (!explanation) explanation = ExplainValue(name, rawA, rawB);
    out.Details = std::move(explanation->Details);
    out.Summary = std::move(explanation->Summary);
    return out;
}

const Json* EntryNamed(const Json& document, const std::string& name) {
    for (const Json* entry : ObjectItems(document, "exports")) {
        if (TextField(*entry, "name") == name) return entry;
    }
    return nullptr;
}

}  // namespace

Comparison CompareReports(const Json& a, const Json& b) {
    std::vector<std::string> names;
    for (const Json* document : {&a, &b}) {
        const auto exports = ObjectItems(*document, "exports");
        for (std::size_t i = 0; i < exports.size(); ++i) {
            const std::string name = RequiredText(*exports[i], "name", {"export " + std::to_string(i), "name"});
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    Comparison comparison;
    for (const std::string& name : names) {
        ExportComparison compared = CompareExport(name, EntryNamed(a, name), EntryNamed(b, name));
        if (compared.Binding) {
            ++comparison.Bindings;
            if (compared.Equal) ++comparison.EqualBindings;
        }
        comparison.Exports.push_back(std::move(compared));
    }
    return comparison;
}

}  // namespace vek::report
