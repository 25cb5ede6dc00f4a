#include "report/ReportFormat.h"

#include "report/ReportText.h"

namespace vek::report {
namespace {

std::optional<std::string> ExportProblem(const Json& entry, std::size_t index) {
    const std::string where = "export " + std::to_string(index);
    if (!entry.is_object()) return where + " is not an object";
    if (!entry.contains("name") || !entry["name"].is_string()) return where + " has no name";
    const std::string name = entry["name"].get<std::string>();
    if (!entry.contains("kind") || !entry["kind"].is_string() ||
        (entry["kind"] != "binding" && entry["kind"] != "display")) {
        return name + " has no kind (binding or display)";
    }
    if (!entry.contains("raw") || !entry["raw"].is_object() || !entry["raw"].contains("hex") ||
        !entry["raw"]["hex"].is_string() || !BytesFromHex(entry["raw"]["hex"].get<std::string>())) {
        return name + " has no raw bytes in hex";
    }
    if (!entry.contains("written")) return name + " does not say what the export wrote";
    const Json& written = entry["written"];
    if (!written.is_null() && (!written.is_object() || !written.contains("hex") || !written["hex"].is_string() ||
                               !BytesFromHex(written["hex"].get<std::string>()))) {
        return name + " has a written value that is not hex";
    }
    if (entry.contains("parts") && !entry["parts"].is_array()) return name + " has parts that are not a list";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReportProblem(const Json& document) {
    const bool named = document.is_object() && document.contains("format") && document["format"].is_string() &&
                       document["format"].get<std::string>() == FormatName;
    if (!named) return std::string("not a report: no \"format\": \"").append(FormatName).append("\"");
    if (!document.contains("formatVersion") || !document["formatVersion"].is_number_integer()) {
        return "the report has no format version";
    }
    const auto version = document["formatVersion"].get<long long>();
    if (version != FormatVersion) {
        return "report format version " + std::to_string(version) + " is not known here (this program reads " +
               std::to_string(FormatVersion) + ")";
    }
    if (!document.contains("exports") || !document["exports"].is_array()) return "the report lists no exports";
    for (std::size_t i = 0; i < document["exports"].size(); ++i) {
        if (auto problem = ExportProblem(document["exports"][i], i)) return problem;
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
