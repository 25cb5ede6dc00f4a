#pragma once

// The report's JSON document: its name, its version, and the check that a document read
// back is one this program understands. The fields are described in docs/report.md
// ("Fields"); a change that an older reader would misread raises FormatVersion.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "report/Flags.h"

namespace vek::report {

using Json = nlohmann::ordered_json;  // keeps the fields in the order written

inline constexpr std::string_view FormatName = "vek-report";
inline constexpr int FormatVersion = 1;
inline constexpr std::string_view ProgramName = "VekReport";
inline constexpr std::string_view ProgramVersion = VEK_PROJECT_VERSION;  // the project's one version

// Why the document is not a report of a known format version, or nothing when it is one.
std::optional<std::string> ReportProblem(const Json& document);

// The flags as JSON: [{"flag": "placeholder", "reason": "..."}], each with "part" when given.
Json FlagsJson(const std::vector<Flag>& flags, std::string_view part = {});

}  // namespace vek::report
