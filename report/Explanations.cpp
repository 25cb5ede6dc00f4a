#include "report/Explanations.h"

#include <algorithm>
#include <map>
#include <set>

#include "report/Firmware.h"
#include "report/ReportText.h"
#include "support/ExportTable.h"

namespace vek::report {
namespace {

constexpr std::size_t ValueWidth = 40;  // a value quoted inside an explanation

// Every outside value enters an explanation through these, escaped once.
std::string Quoted(std::string_view text) { return QuotedEscaped(text, ValueWidth); }

std::string Quoted(const std::vector<std::uint8_t>& bytes) {
    return Quoted(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Shown(std::string_view text) { return Escaped(text); }

// The flag names of a part in words, for a parenthesis: "virtual, locally administered address".
std::string FlagWords(const std::vector<Mark>& flags) {
    std::vector<std::string_view> words;
    for (const Mark& flag : flags) {
        if (std::find(words.begin(), words.end(), FlagWords(flag.Kind)) == words.end()) {
            words.push_back(FlagWords(flag.Kind));
        }
    }
    std::string out;
    for (const std::string_view word : words) out += (out.empty() ? "" : ", ") + std::string(word);
    return out;
}

std::string InParentheses(const std::string& words) { return words.empty() ? std::string() : " (" + words + ")"; }

bool HasFlag(const std::vector<Mark>& flags, FlagKind kind) {
    return std::any_of(flags.begin(), flags.end(), [&](const Mark& f) { return f.Kind == kind; });
}

struct Explanation {
    std::vector<std::string> Details;
    std::string Summary;
};

// --- adapters --------------------------------------------------------------------------

std::vector<const AdapterRecord*> CountedAdapters(const ExportRecord& entry) {
    std::vector<const AdapterRecord*> adapters;
    for (const AdapterRecord& part : entry.Parts.Adapters) {
        if (part.Ethernet) adapters.push_back(&part);
    }
    return adapters;
}

std::string Describe(const AdapterRecord& adapter) { return Quoted(adapter.Description) + " " + Shown(adapter.Address); }

// The adapters of `from` that `other` lacks, each matched at most once by the bytes it adds.
std::vector<const AdapterRecord*> Missing(const std::vector<const AdapterRecord*>& from,
                                          const std::vector<const AdapterRecord*>& other) {
    std::multiset<std::string> left;
    for (const AdapterRecord* a : other) left.insert(Hex(a->Words));
    std::vector<const AdapterRecord*> missing;
    for (const AdapterRecord* a : from) {
        const auto found = left.find(Hex(a->Words));
        if (found == left.end()) {
            missing.push_back(a);
        } else {
            left.erase(found);
        }
    }
    return missing;
}

std::optional<Explanation> ExplainAdapters(const ExportRecord& a, const ExportRecord& b) {
    const auto inA = CountedAdapters(a);
    const auto inB = CountedAdapters(b);
    if (a.Parts.Adapters.empty() && b.Parts.Adapters.empty()) return std::nullopt;
    const auto added = Missing(inB, inA);
    const auto removed = Missing(inA, inB);
    Explanation out;
    if (added.empty() && removed.empty()) {
        if (inA.size() == inB.size() && inA.size() > 1) {
            std::string order;
            for (const AdapterRecord* adapter : inB) order += (order.empty() ? "" : ", ") + Shown(adapter->Address);
            out.Details.push_back("the same adapters in another order; now " + order);
            out.Summary = "the same adapters in another order";
            return out;
        }
        return std::nullopt;
    }
    if (added.size() == 1 && removed.size() == 1 && added[0]->Description == removed[0]->Description) {
        const std::string flags = InParentheses(FlagWords(added[0]->Flags));
        out.Details.push_back("adapter " + Quoted(added[0]->Description) + " changed address from " +
                              Shown(removed[0]->Address) + " to " + Shown(added[0]->Address) + flags);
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
    for (const AdapterRecord* adapter : added) {
        const std::string flags = InParentheses(FlagWords(adapter->Flags));
        out.Details.push_back("adapter added: " + Describe(*adapter) + flags);
        count("added" + flags);
    }
    for (const AdapterRecord* adapter : removed) {
        const std::string flags = InParentheses(FlagWords(adapter->Flags));
        out.Details.push_back("adapter removed: " + Describe(*adapter) + flags);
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

std::map<PropertyKey, const PropertyRecord*> Properties(const ExportRecord& entry) {
    std::map<PropertyKey, const PropertyRecord*> properties;
    for (const PropertyRecord& part : entry.Parts.Properties) properties[{part.Object, part.Name}] = &part;
    return properties;
}

long long ObjectCount(const std::map<PropertyKey, const PropertyRecord*>& properties) {
    long long count = 0;
    for (const auto& [key, part] : properties) count = std::max(count, key.Object + 1);
    return count;
}

std::string PropertyValue(const PropertyRecord* part) {
    if (part == nullptr) return "nothing";
    if (!part->Value) return "null";
    return Quoted(*part->Value) + (HasFlag(part->Flags, FlagKind::Placeholder) ? " (placeholder)" : "");
}

std::optional<std::string> RawValue(const std::map<PropertyKey, const PropertyRecord*>& properties,
                                    const PropertyKey& key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::nullopt : found->second->Value;
}

std::string FirmwareVersion(const std::optional<std::string>& value) { return value ? Quoted(*value) : "nothing"; }

std::optional<Explanation> ExplainProperties(const ExportRecord& a, const ExportRecord& b) {
    const auto inA = Properties(a);
    const auto inB = Properties(b);
    if (inA.empty() && inB.empty()) return std::nullopt;
    const long long objectsA = ObjectCount(inA);
    const long long objectsB = ObjectCount(inB);
    std::string rawClassName;
    for (const auto* side : {&inA, &inB}) {
        if (rawClassName.empty() && !side->empty()) rawClassName = side->begin()->second->Class;
    }
    const std::string className = Shown(rawClassName);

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
        out.Details.push_back(where + Shown(key.Name) + " changed from " + before + " to " + after);
        changes.push_back({key.Name, RawValue(inA, key), RawValue(inB, key)});
    }
    if (const auto update = objectsA == objectsB ? FirmwareUpdate(rawClassName, changes) : std::nullopt) {
        out.Summary =
            "firmware updated from " + FirmwareVersion(update->Before) + " to " + FirmwareVersion(update->After);
        out.Details.insert(out.Details.begin(), out.Summary);
        return out;
    }
    if (!changes.empty()) {
        const std::string what = changes.size() == 1
                                     ? out.Details.back()
                                     : Shown(changes[0].Name) + " and " + std::to_string(changes.size() - 1) +
                                           " more propert" + (changes.size() == 2 ? "y" : "ies") + " changed";
        out.Summary += (out.Summary.empty() ? "" : ", ") + what;
    }
    if (out.Details.empty()) return std::nullopt;
    return out;
}

// --- drive serial ------------------------------------------------------------------------

const OfferRecord* AcceptedDrive(const ExportRecord& entry) {
    for (const OfferRecord& part : entry.Parts.Offers) {
        if (part.Accepted) return &part;
    }
    return nullptr;
}

std::string Source(const OfferRecord& part) { return Shown(part.Method) + " on " + EscapedName(part.Device); }

std::optional<Explanation> ExplainDrive(const ExportRecord& a, const ExportRecord& b) {
    const OfferRecord* fromA = AcceptedDrive(a);
    const OfferRecord* fromB = AcceptedDrive(b);
    if (fromA == nullptr && fromB == nullptr) return std::nullopt;
    Explanation out;
    if (fromA == nullptr || fromB == nullptr) {
        const OfferRecord& found = fromA ? *fromA : *fromB;
        out.Details.push_back("only report " + std::string(fromA ? "A" : "B") +
                              " has a drive serial: " + Quoted(found.Text) + " from " + Source(found));
        out.Summary = std::string("drive serial ") + (fromA ? "lost" : "appeared");
    } else if (fromA->Method != fromB->Method) {
        out.Details.push_back("drive serial from another method: " + Source(*fromA) + " before, " + Source(*fromB) +
                              " now");
        out.Summary = "drive serial from another method";
    } else if (fromA->Device != fromB->Device) {
        out.Details.push_back("drive serial from another drive: " + EscapedName(fromA->Device) + " before, " +
                              EscapedName(fromB->Device) + " now");
        out.Summary = "drive serial from another drive";
    } else if (fromA->Text != fromB->Text) {
        out.Details.push_back("drive serial changed from " + Quoted(fromA->Text) + " to " + Quoted(fromB->Text) + " (" +
                              Source(*fromB) + ")");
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
std::vector<std::string> SharedValueWarnings(const ExportRecord& entry) {
    std::vector<PartMark> marks;
    for (const Mark& flag : entry.Flags) marks.push_back({"", &flag});
    for (const PartMark& mark : PartMarks(entry.Parts)) marks.push_back(mark);
    std::vector<std::string> warnings;
    for (const PartMark& mark : marks) {
        if (mark.Flag->Kind != FlagKind::Placeholder) continue;
        warnings.push_back((mark.Part.empty() ? std::string("the value") : EscapedName(mark.Part)) + " is a placeholder (" +
                           Shown(mark.Flag->Reason) + "): machines that share it share this digest");
    }
    return warnings;
}

ExportComparison CompareExport(const std::string& name, const ExportRecord* a, const ExportRecord* b) {
    ExportComparison out;
    out.Name = name;
    const ExportRecord& present = a ? *a : *b;
    out.Binding = present.Binding;
    if (a == nullptr || b == nullptr) {
        out.Details.push_back(std::string("missing from report ") + (a ? "B" : "A"));
        out.Summary = std::string("missing from report ") + (a ? "B" : "A");
        (a ? out.RawA : out.RawB) = present.Raw;
        return out;
    }
    out.RawA = a->Raw;
    out.RawB = b->Raw;
    out.Equal = SameWritten(*a, *b);
    if (out.Equal) {
        out.Details = SharedValueWarnings(*b);
        if (a->Raw != b->Raw) out.Details.push_back("the written bytes are equal although the raw bytes differ");
        return out;
    }
    if (a->Raw == b->Raw) {
        out.Details.push_back("the same raw bytes, but the exports wrote different bytes: the libraries disagree");
        out.Summary = "same raw bytes, different result";
        return out;
    }
    std::optional<Explanation> explanation = ExplainAdapters(*a, *b);
    if (!explanation) explanation = ExplainProperties(*a, *b);
    if (!explanation) explanation = ExplainDrive(*a, *b);
    if (!explanation) explanation = ExplainValue(name, a->Raw, b->Raw);
    out.Details = std::move(explanation->Details);
    out.Summary = std::move(explanation->Summary);
    return out;
}

}  // namespace

Comparison CompareReports(const Report& a, const Report& b) {
    std::vector<std::string> names;
    for (const Report* report : {&a, &b}) {
        for (const ExportRecord& entry : report->Exports) {
            if (std::find(names.begin(), names.end(), entry.Name) == names.end()) names.push_back(entry.Name);
        }
    }
    Comparison comparison;
    for (const std::string& name : names) {
        ExportComparison compared = CompareExport(name, FindEntry(a, name), FindEntry(b, name));
        if (compared.Binding) {
            ++comparison.Bindings;
            if (compared.Equal) ++comparison.EqualBindings;
        }
        comparison.Exports.push_back(std::move(compared));
    }
    return comparison;
}

}  // namespace vek::report
