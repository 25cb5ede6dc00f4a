#include "report/Compare.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "report/ReportText.h"

namespace vek::report {
namespace {

constexpr std::size_t ScreenWidth = 100;
constexpr std::size_t NameWidth = 24;
constexpr std::size_t ValueWidth = 40;  // a value quoted inside an explanation

// Field readers that never throw: a field that is missing or of another type reads as empty.
std::string Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

long long Number(const Json& object, const char* key, long long otherwise) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<long long>() : otherwise;
}

bool Truth(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::vector<const Json*> Items(const Json& object, const char* key) {
    std::vector<const Json*> items;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return items;
    for (const Json& item : *found) {
        if (item.is_object()) items.push_back(&item);
    }
    return items;
}

std::vector<const Json*> Parts(const Json& entry, std::string_view kind) {
    std::vector<const Json*> parts;
    for (const Json* part : Items(entry, "parts")) {
        if (Text(*part, "kind") == kind) parts.push_back(part);
    }
    return parts;
}

// Validated by ReportProblem: raw.hex is hex, written is null or holds hex.
std::vector<std::uint8_t> RawBytes(const Json& entry) { return *BytesFromHex(entry["raw"]["hex"].get<std::string>()); }

std::optional<std::vector<std::uint8_t>> WrittenBytes(const Json& entry) {
    if (entry["written"].is_null()) return std::nullopt;
    return BytesFromHex(entry["written"]["hex"].get<std::string>());
}

std::string Quoted(std::string_view text) { return "\"" + Shortened(Escaped(text), ValueWidth) + "\""; }

std::string Quoted(const std::vector<std::uint8_t>& bytes) {
    return "\"" + Shortened(Escaped(bytes), ValueWidth) + "\"";
}

// The flag names of a part in words, for a parenthesis: "virtual, locally administered address".
std::string FlagWords(const Json& part) {
    static const std::map<std::string, std::string> Words = {
        {"empty", "empty"},
        {"placeholder", "placeholder"},
        {"virtual", "virtual"},
        {"locally-administered", "locally administered address"},
        {"transient", "comes and goes"},
    };
    std::vector<std::string> words;
    for (const Json* flag : Items(part, "flags")) {
        const auto word = Words.find(Text(*flag, "flag"));
        if (word != Words.end() && std::find(words.begin(), words.end(), word->second) == words.end()) {
            words.push_back(word->second);
        }
    }
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
    return out;
}

std::string InParentheses(const std::string& words) { return words.empty() ? std::string() : " (" + words + ")"; }

bool HasFlag(const Json& part, std::string_view flag) {
    const auto flags = Items(part, "flags");
    return std::any_of(flags.begin(), flags.end(), [&](const Json* f) { return Text(*f, "flag") == flag; });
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
        if (Truth(*part, "ethernet")) adapters.push_back({Text(*part, "bytes"), part});
    }
    return adapters;
}

std::string Describe(const Adapter& adapter) {
    return Quoted(Text(*adapter.Part, "description")) + " " + Text(*adapter.Part, "address");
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
            for (const Adapter& adapter : inB) order += (order.empty() ? "" : ", ") + Text(*adapter.Part, "address");
            out.Details.push_back("the same adapters in another order; now " + order);
            out.Summary = "the same adapters in another order";
            return out;
        }
        return std::nullopt;
    }
    if (added.size() == 1 && removed.size() == 1 &&
        Text(*added[0].Part, "description") == Text(*removed[0].Part, "description")) {
        const std::string flags = InParentheses(FlagWords(*added[0].Part));
        out.Details.push_back("adapter " + Quoted(Text(*added[0].Part, "description")) + " changed address from " +
                              Text(*removed[0].Part, "address") + " to " + Text(*added[0].Part, "address") + flags);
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
        properties[{Number(*part, "object", 0), Text(*part, "name")}] = part;
    return properties;
}

long long ObjectCount(const std::map<PropertyKey, const Json*>& properties) {
    long long count = 0;
    for (const auto& [key, part] : properties) count = std::max(count, key.Object + 1);
    return count;
}

std::string PropertyValue(const Json* part) {
    if (part == nullptr) return "nothing";
    const auto value = part->find("value");
    if (value == part->end() || !value->is_string()) return "null";
    return Quoted(value->get<std::string>()) + (HasFlag(*part, "placeholder") ? " (placeholder)" : "");
}

std::optional<Explanation> ExplainProperties(const Json& a, const Json& b) {
    const auto inA = Properties(a);
    const auto inB = Properties(b);
    if (inA.empty() && inB.empty()) return std::nullopt;
    const long long objectsA = ObjectCount(inA);
    const long long objectsB = ObjectCount(inB);
    std::string className;
    for (const auto* side : {&inA, &inB}) {
        if (className.empty() && !side->empty()) className = Text(*side->begin()->second, "class");
    }

    Explanation out;
    std::vector<std::string> changed;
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
        changed.push_back(key.Name);
    }
    if (!changed.empty()) {
        const std::string what = changed.size() == 1
                                     ? out.Details.back()
                                     : changed[0] + " and " + std::to_string(changed.size() - 1) + " more propert" +
                                           (changed.size() == 2 ? "y" : "ies") + " changed";
        out.Summary += (out.Summary.empty() ? "" : ", ") + what;
    }
    if (out.Details.empty()) return std::nullopt;
    return out;
}

// --- drive serial ------------------------------------------------------------------------

const Json* AcceptedDrive(const Json& entry) {
    for (const Json* part : Parts(entry, "drive")) {
        if (Truth(*part, "accepted")) return part;
    }
    return nullptr;
}

std::string Source(const Json& part) { return Text(part, "method") + " on " + Text(part, "device"); }

std::optional<Explanation> ExplainDrive(const Json& a, const Json& b) {
    const Json* fromA = AcceptedDrive(a);
    const Json* fromB = AcceptedDrive(b);
    if (fromA == nullptr && fromB == nullptr) return std::nullopt;
    Explanation out;
    if (fromA == nullptr || fromB == nullptr) {
        const Json& found = fromA ? *fromA : *fromB;
        out.Details.push_back("only report " + std::string(fromA ? "A" : "B") +
                              " has a drive serial: " + Quoted(Text(found, "text")) + " from " + Source(found));
        out.Summary = std::string("drive serial ") + (fromA ? "lost" : "appeared");
    } else if (Text(*fromA, "method") != Text(*fromB, "method")) {
        out.Details.push_back("drive serial from another method: " + Source(*fromA) + " before, " + Source(*fromB) +
                              " now");
        out.Summary = "drive serial from another method";
    } else if (Text(*fromA, "device") != Text(*fromB, "device")) {
        out.Details.push_back("drive serial from another drive: " + Text(*fromA, "device") + " before, " +
                              Text(*fromB, "device") + " now");
        out.Summary = "drive serial from another drive";
    } else if (Text(*fromA, "text") != Text(*fromB, "text")) {
        out.Details.push_back("drive serial changed from " + Quoted(Text(*fromA, "text")) + " to " +
                              Quoted(Text(*fromB, "text")) + " (" + Source(*fromB) + ")");
        out.Summary = "drive serial changed";
    } else {
        return std::nullopt;
    }
    return out;
}

// --- values without parts ----------------------------------------------------------------

std::string Noun(const std::string& exportName) {
    static const std::map<std::string, std::string> Nouns = {
        {"GetBindingBios", "BIOS properties"},
        {"GetBindingHardDrive", "drive serial"},
        {"GetBindingMacAddress", "adapter words"},
        {"GetBindingMotherBoard", "baseboard properties"},
        {"GetBindingProcessor", "processor signature"},
        {"GetBindingUserName", "user name"},
        {"GetBindingVideo", "display adapter id"},
        {"GetBindingWindows", "Windows product id"},
        {"GetDisplayComputerName", "computer name"},
        {"GetDisplayLocalIpV4", "local IPv4 address"},
        {"GetDisplayUserName", "user name"},
    };
    const auto found = Nouns.find(exportName);
    return found != Nouns.end() ? found->second : "value";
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
    for (const Json* flag : Items(entry, "flags")) {
        if (Text(*flag, "flag") != "placeholder") continue;
        const std::string part = Text(*flag, "part");
        warnings.push_back((part.empty() ? std::string("the value") : part) + " is a placeholder (" +
                           Text(*flag, "reason") + "): machines that share it share this digest");
    }
    return warnings;
}

ExportComparison CompareExport(const std::string& name, const Json* a, const Json* b) {
    ExportComparison out;
    out.Name = name;
    const Json& present = a ? *a : *b;
    out.Binding = Text(present, "kind") == "binding";
    if (a == nullptr || b == nullptr) {
        out.Details.push_back(std::string("missing from report ") + (a ? "B" : "A"));
        out.Summary = std::string("missing from report ") + (a ? "B" : "A");
        (a ? out.RawA : out.RawB) = Escaped(RawBytes(present));
        (a ? out.LengthA : out.LengthB) = RawBytes(present).size();
        return out;
    }
    const auto rawA = RawBytes(*a);
    const auto rawB = RawBytes(*b);
    out.RawA = Escaped(rawA);
    out.RawB = Escaped(rawB);
    out.LengthA = rawA.size();
    out.LengthB = rawB.size();
    out.Equal = WrittenBytes(*a) == WrittenBytes(*b);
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

const Json* FindExport(const Json& document, const std::string& name) {
    for (const Json& entry : document["exports"]) {
        if (entry["name"] == name) return &entry;
    }
    return nullptr;
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A long value is shown from shortly before the first byte in which it differs from the other
// report's, so that the difference is on screen.
void AppendRawLine(std::string& out, const char* label, const std::string& escaped, std::size_t length,
                   std::size_t firstDifference) {
    constexpr std::size_t Context = 16;
    const std::string head = "    " + std::string(label) + Padded(" " + std::to_string(length) + " bytes", 12) + " ";
    const std::size_t room = ScreenWidth - head.size() - 2;
    std::string shown = Shortened(escaped, room);
    if (firstDifference != std::string::npos && firstDifference + Context > room && escaped.size() > room) {
        // From a little before the difference, but never leaving room unused at the end.
        const std::size_t start = std::min(firstDifference - Context, escaped.size() - (room - 3));
        shown = "..." + Shortened(std::string_view(escaped).substr(start), room - 3);
    }
    out += head + "\"" + shown + "\"\n";
}

std::size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? std::string::npos : static_cast<std::size_t>(inA - a.begin());
}

// A line of explanation, broken at spaces to fit the screen; the lines after the first are
// indented a little further.
void AppendWrapped(std::string& out, std::string_view text) {
    std::string indent = "    ";
    while (indent.size() + text.size() > ScreenWidth) {
        const std::size_t room = ScreenWidth - indent.size();
        std::size_t cut = text.rfind(' ', room);
        if (cut == std::string_view::npos || cut == 0) cut = room;
        out += indent + std::string(text.substr(0, cut)) + "\n";
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        indent = "      ";
    }
    out += indent + std::string(text) + "\n";
}

std::string LibraryLine(const char* label, const Json& document) {
    std::string line = std::string("report ") + label + ": ";
    const auto library = document.find("library");
    if (library != document.end() && library->is_object()) {
        line += Text(*library, "file");
        const std::string version = Text(*library, "version");
        if (!version.empty()) line += " " + version;
    }
    const std::string taken = Text(document, "taken");
    if (!taken.empty()) line += ", taken " + taken;
    return line + "\n";
}

std::optional<Json> ReadReport(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    Json document;
    try {
        document = Json::parse(text.str());
    } catch (const Json::exception& e) {
        error = path + ": not a JSON document (" + e.what() + ")";
        return std::nullopt;
    }
    if (auto problem = ReportProblem(document)) {
        error = path + ": " + *problem;
        return std::nullopt;
    }
    return document;
}

}  // namespace

Comparison CompareReports(const Json& a, const Json& b) {
    std::vector<std::string> names;
    for (const Json* document : {&a, &b}) {
        for (const Json& entry : (*document)["exports"]) {
            const std::string name = entry["name"].get<std::string>();
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    Comparison comparison;
    for (const std::string& name : names) {
        ExportComparison compared = CompareExport(name, FindExport(a, name), FindExport(b, name));
        if (compared.Binding) {
            ++comparison.Bindings;
            if (compared.Equal) ++comparison.EqualBindings;
        }
        comparison.Exports.push_back(std::move(compared));
    }
    return comparison;
}

std::string SummaryLine(const Comparison& comparison) {
    std::string line =
        std::to_string(comparison.EqualBindings) + " of " + std::to_string(comparison.Bindings) + " bindings equal";
    for (const ExportComparison& e : comparison.Exports) {
        if (e.Binding && !e.Equal) line += "; " + e.Name + " differs: " + e.Summary;
    }
    return line;
}

std::string FormatComparison(const Comparison& comparison) {
    std::string out;
    for (const bool bindings : {true, false}) {
        if (!bindings) out += "display values (compared, not counted):\n";
        for (const ExportComparison& e : comparison.Exports) {
            if (e.Binding != bindings) continue;
            out += Padded(e.Name, NameWidth) + " " + (e.Equal ? "equal" : "differs: " + e.Summary) + "\n";
            if (e.Equal && e.RawA == e.RawB) {
                AppendRawLine(out, "A=B", e.RawA, e.LengthA, std::string::npos);
            } else {
                const std::size_t first = FirstDifference(e.RawA, e.RawB);
                AppendRawLine(out, "A  ", e.RawA, e.LengthA, first);
                AppendRawLine(out, "B  ", e.RawB, e.LengthB, first);
            }
            for (const std::string& detail : e.Details) AppendWrapped(out, detail);
        }
    }
    return out + SummaryLine(comparison) + "\n";
}

CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB) {
    CompareRun run;
    try {
        std::string error;
        const auto a = ReadReport(pathA, error);
        if (!a) {
            run.Error = error + "\n";
            return run;
        }
        const auto b = ReadReport(pathB, error);
        if (!b) {
            run.Error = error + "\n";
            return run;
        }
        const Comparison comparison = CompareReports(*a, *b);
        run.Output = LibraryLine("A", *a) + LibraryLine("B", *b) + "\n" + FormatComparison(comparison);
        run.Status = comparison.EqualBindings == comparison.Bindings ? 0 : 1;
    } catch (const std::exception& e) {
        run.Output.clear();
        run.Error = std::string("cannot compare the reports: ") + e.what() + "\n";
        run.Status = 2;
    }
    return run;
}

}  // namespace vek::report
