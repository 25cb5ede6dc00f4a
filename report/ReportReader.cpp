#include "report/ReportReader.h"

#include <map>

#include "report/ReportText.h"
#include "report/ReportWriter.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

constexpr std::size_t DigestSize = 32;        // what a binding writes
constexpr std::size_t DisplayCapacity = 32;   // the most a display value writes

// The flags a part or an entry carries that this program knows; a newer writer's others only
// add to what is shown. Those named after a part are the part's own, read with it.
std::vector<Mark> ReadFlags(const Json& object) {
    std::vector<Mark> flags;
    for (const Json* flag : ObjectItems(object, "flags")) {
        if (flag->contains("part")) continue;
        if (const auto kind = FlagKindNamed(TextOf(*flag, "flag"))) flags.push_back({*kind, TextOf(*flag, "reason")});
    }
    return flags;
}

// A text the writer escaped: its bytes, or the text as it stands when it is not of that form.
std::string ReadEscaped(const Json& object, std::string_view key) {
    const std::string text = TextOf(object, key);
    return Unescaped(text).value_or(text);
}

Bytes HexOrNone(const Json& object, std::string_view key) { return HexField(object, key).value_or(Bytes()); }

PartList ReadParts(const Json& entry, const std::string& name) {
    PartList parts;
    std::optional<long long> lastObject;
    for (const Json* part : ObjectItems(entry, "parts")) {
        const std::string kind = TextOf(*part, "kind");
        if (kind == "property") {
            // The object places the property: the program writes the objects in the order
            // delivered, each property of one object after the other, counting from 0.
            const auto object = IntegerField(*part, "object");
            if (!object) {
                throw ReportError(name + " has a property whose object is not a whole number (" +
                                  Absence(*part, "object", FieldType::Integer) + ")");
            }
            const long long next = lastObject ? *lastObject + 1 : 0;
            if (*object != next && (!lastObject || *object != *lastObject)) {
                throw ReportError(name + " has a property of object " + std::to_string(*object) + " where object " +
                                  (lastObject ? std::to_string(*lastObject) + " or " : std::string()) +
                                  std::to_string(next) + " comes next");
            }
            lastObject = object;
            std::optional<std::string> value = TextField(*part, "value");
            parts.Properties.push_back({TextOf(*part, "class"), *object, TextOf(*part, "name"), std::move(value),
                                        ReadFlags(*part)});
        } else if (kind == "adapter") {
            parts.Adapters.push_back({IntegerField(*part, "position"), IntegerField(*part, "type"),
                                      TruthField(*part, "ethernet").value_or(false), TextOf(*part, "address"),
                                      HexOrNone(*part, "bytes"), ReadEscaped(*part, "description"), ReadFlags(*part)});
        } else if (kind == "method") {
            parts.Methods.push_back({TextOf(*part, "method"), TruthField(*part, "result").value_or(false)});
        } else if (kind == "drive") {
            parts.Offers.push_back({TextOf(*part, "method"), TextOf(*part, "device"), ReadEscaped(*part, "text"),
                                    TruthField(*part, "accepted").value_or(false), ReadFlags(*part)});
        }
    }
    return parts;
}

std::optional<Verdict> ReadVerdict(const Json& entry) {
    const Json* written = ObjectField(entry, "verdict");
    if (written == nullptr) return std::nullopt;
    const auto kind = VerdictKindNamed(TextOf(*written, "verdict"));
    if (!kind) return std::nullopt;
    Verdict verdict{*kind, {}};
    for (const Json* ground : ObjectItems(*written, "from")) {
        verdict.Grounds.push_back({TextOf(*ground, "part"), FlagKindNamed(TextOf(*ground, "flag")),
                                   TextOf(*ground, "reason"), std::nullopt, {}, false});
    }
    return verdict;
}

}  // namespace

ExportRecord ReadExport(const Json& entry, std::size_t index) {
    const std::string where = "export " + std::to_string(index);
    if (!entry.is_object()) throw ReportError(where + " is not an object");
    const auto text = TextField(entry, "name");
    if (!text) throw ReportError(where + " has no name (" + Absence(entry, "name", FieldType::Text) + ")");
    ExportRecord out;
    out.Name = *text;
    const std::string name = Escaped(*text);  // for the messages
    const auto kind = TextField(entry, "kind");
    if (kind != "binding" && kind != "display") throw ReportError(name + " has no kind (binding or display)");
    out.Binding = kind == "binding";
    const Json* raw = ObjectField(entry, "raw");
    if (raw == nullptr) {
        throw ReportError(name + " has no raw bytes in hex (" + Absence(entry, "raw", FieldType::Object) + ")");
    }
    const auto rawBytes = HexField(*raw, "hex");
    if (!rawBytes) throw ReportError(name + " has no raw bytes in hex");
    out.Raw = *rawBytes;
    if (!entry.contains("written")) throw ReportError(name + " does not say what the export wrote");
    const Json& written = entry["written"];
    if (!written.is_null()) {
        out.Written = HexField(written, "hex");
        if (!out.Written) throw ReportError(name + " has a written value that is not hex");
        const std::size_t size = out.Written->size();
        if (out.Binding && size != DigestSize) {
            throw ReportError(name + " has a written value of " + std::to_string(size) + " bytes; a binding writes " +
                              std::to_string(DigestSize));
        }
        if (!out.Binding && (size == 0 || size > DisplayCapacity)) {
            throw ReportError(name + " has a written value of " + std::to_string(size) +
                              " bytes; a display value writes 1 to " + std::to_string(DisplayCapacity));
        }
    }
    if (entry.contains("parts") && !entry["parts"].is_array()) throw ReportError(name + " has parts that are not a list");
    // What only adds to what is shown, read as far as it goes.
    out.Ordinal = IntegerField(entry, "ordinal");
    out.Consistent = TruthField(entry, "consistent");
    if (out.Binding) out.RawDigest = HexField(entry, "rawDigest");
    out.Parts = ReadParts(entry, name);
    out.Flags = ReadFlags(entry);
    if (out.Binding) {
        // The verdict the parts give, when the file's is that one: it quotes its values as
        // they are, not in the file's escaped form. Otherwise the file's own words.
        const Verdict fromParts = BindingVerdict(out);
        const auto written = ReadVerdict(entry);
        const Json* inFile = ObjectField(entry, "verdict");
        if (written && inFile != nullptr && *inFile == VerdictJson(fromParts)) {
            out.Judgement = fromParts;
        } else {
            out.Judgement = written;
        }
    }
    return out;
}

namespace {

std::optional<LibraryFile> ReadLibrary(const Json& document) {
    const Json* library = ObjectField(document, "library");
    if (library == nullptr) return std::nullopt;
    const auto size = IntegerField(*library, "size");
    return LibraryFile{TextOf(*library, "file"), size && *size > 0 ? static_cast<std::uint64_t>(*size) : 0,
                       TextField(*library, "version"), TextField(*library, "identification")};
}

}  // namespace

Report ReadReport(const Json& document) {
    if (TextField(document, "format") != FormatName) {
        throw ReportError(std::string("not a report: no \"format\": \"").append(FormatName).append("\""));
    }
    const auto version = IntegerField(document, "formatVersion");
    if (!version) throw ReportError("the report has no format version");
    if (*version != FormatVersion) {
        throw ReportError("report format version " + std::to_string(*version) + " is not known here (this program reads " +
                          std::to_string(FormatVersion) + ")");
    }
    const Json* exports = ListField(document, "exports");
    if (exports == nullptr) throw ReportError("the report lists no exports");
    Report report;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < exports->size(); ++i) {
        ExportRecord entry = ReadExport((*exports)[i], i);
        const auto [at, added] = seen.emplace(entry.Name, i);
        if (!added) {
            throw ReportError(Escaped(entry.Name) + " is listed twice (exports " + std::to_string(at->second) + " and " +
                              std::to_string(i) + ")");
        }
        report.Exports.push_back(std::move(entry));
    }
    report.Taken = TextOf(document, "taken");
    if (const Json* program = ObjectField(document, "program")) {
        report.ProgramName = TextOf(*program, "name");
        report.ProgramVersion = TextOf(*program, "version");
    }
    report.Library = ReadLibrary(document);
    return report;
}

Report ReadReportText(const std::string& text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        // The parser's message quotes the input it stopped at.
        throw ReportError(std::string("not a JSON document (").append(Escaped(e.what())).append(")"));
    }
    return ReadReport(document);
}

}  // namespace vek::report
