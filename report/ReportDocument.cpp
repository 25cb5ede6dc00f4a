#include "report/ReportDocument.h"

#include <algorithm>
#include <ctime>

#include "report/JsonFields.h"

namespace vek::report {

Json ReportJson(const LibraryFile& library, const std::string& taken, Json exports) {
    return {{"format", FormatName},
            {"formatVersion", FormatVersion},
            {"taken", taken},
            {"program", {{"name", ProgramName}, {"version", ProgramVersion}}},
            {"library",
             {{"file", library.Name},
              {"size", library.Size},
              {"version", library.Version ? Json(*library.Version) : Json(nullptr)},
              {"identification", library.Identification ? Json(*library.Identification) : Json(nullptr)}}},
            {"exports", std::move(exports)}};
}

std::string UtcTimeText(long long secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool AllConsistent(const Json& report) {
    const auto exports = ObjectItems(report, "exports");
    return std::all_of(exports.begin(), exports.end(),
                       [](const Json* e) { return TruthField(*e, "consistent").value_or(false); });
}

}  // namespace vek::report
