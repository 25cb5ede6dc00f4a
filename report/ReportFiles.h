#pragma once

// Reading reports from files, and what `--compare` does with two of them.

#include <optional>
#include <string>

#include "report/ReportFormat.h"

namespace vek::report {

// The document in the file when it is a report of a known format version; otherwise
// nothing, with error saying why ("<path>: cannot be read", "<path>: not a JSON document").
std::optional<Json> ReadReportFile(const std::string& path, std::string& error);

// What `--compare` does with two files: 0 when every binding is equal, 1 when one differs,
// 2 when a file cannot be read or is not a report of a known format version.
struct CompareRun {
    int Status = 2;
    std::string Output;  // for standard output
    std::string Error;   // for standard error
};

CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB);

}  // namespace vek::report
