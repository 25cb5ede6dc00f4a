#include "report/ReportFormat.h"

#include "report/JsonFields.h"
#include "report/ReportText.h"

namespace vek::report {
namespace {

std::optional<std::string> ExportProblem(const Json& entry, std::size_t index) {
    const std::string where = "export " + std::to_string(index);
    if (!entry.is_object()) return where + " is not an object";
    const auto name = TextField(entry, "name");
    if (!name) return where + " has no name (" + Absence(entry, "name", FieldType::Text) + ")";
    const auto kind = TextField(entry, "kind");
    if (kind != "binding" && kind != "display") return *name + " has no kind (binding or display)";
    const Json* raw = ObjectField(entry, "raw");
    if (raw == nullptr) return *name + " has no raw bytes in hex (" + Absence(entry, "raw", FieldType::Object) + ")";
    if (!HexField(*raw, "hex")) return *name + " has no raw bytes in hex";
    if (!entry.contains("written")) return *name + " does not say what the export wrote";
    const Json& written = entry["written"];
    if (!written.is_null() && !HexField(written, "hex")) return *name + " has a written value that is not hex";
    if (entry.contains("parts") && !entry["parts"].is_array()) return *name + " has parts that are not a list";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReportProblem(const Json& document) {
    if (TextField(document, "format") != FormatName) {
        return std::string("not a report: no \"format\": \"").append(FormatName).append("\"");
    }
    const auto version = IntegerField(document, "formatVersion");
    if (!version) return "the report has no format version";
    if (*version != FormatVersion) {
        return "report format version " + std::to_string(*version) + " is not known here (this program reads " +
               std::to_string(FormatVersion) + ")";
    }
    const Json* exports = ListField(document, "exports");
    if (exports == nullptr) return "the report lists no exports";
    for (std::size_t i = 0; i < exports->size(); ++i) {
        if (auto problem = ExportProblem((*exports)[i], i)) return problem;
    }
    return std::nullopt;
}

Json FlagsJson(const std::vector<Flag>& flags, std::string_view part) {
    Json out = Json::array();
    for (const Flag& flag : flags) {
        Json entry = {{"flag", FlagName(flag.Kind)}, {"reason", flag.Reason}};
        if (!part.empty()) entry["part"] = part;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace vek::report
