#pragma once

// The report's JSON document: its name and its version. The fields are described in
// docs/report.md ("Fields"); a change that an older reader would misread raises
// FormatVersion. Only the reader (ReportReader.h) and the writer (ReportWriter.h) see JSON.

#include <string_view>

#include <nlohmann/json.hpp>

namespace vek::report {

using Json = nlohmann::ordered_json;  // keeps the fields in the order written

inline constexpr std::string_view FormatName = "vek-report";
inline constexpr int FormatVersion = 1;
inline constexpr std::string_view ProgramName = "VekReport";
inline constexpr std::string_view ProgramVersion = VEK_PROJECT_VERSION;  // the project's one version

}  // namespace vek::report
