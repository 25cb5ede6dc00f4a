#pragma once

// Compares two reports, taken on two machines or on one machine on two days: which
// bindings are equal, and for each that differs a one-line explanation named from its parts.
// Display values are compared and shown, but only bindings count.

#include <cstddef>
#include <string>
#include <vector>

#include "report/ReportFormat.h"

namespace vek::report {

struct ExportComparison {
    std::string Name;
    bool Binding = false;
    bool Equal = false;
    std::string RawA, RawB;  // the raw bytes of each report, escaped
    std::size_t LengthA = 0, LengthB = 0;
    std::vector<std::string> Details;  // one line each: what differs, or what to mind when equal
    std::string Summary;               // the short explanation of the summary line
};

struct Comparison {
    std::vector<ExportComparison> Exports;
    int Bindings = 0;
    int EqualBindings = 0;
};

// Both documents must have passed ReportProblem.
Comparison CompareReports(const Json& a, const Json& b);

// What a terminal of 100 columns shows: a line per export, the raw values one under the
// other, the details, then the summary line.
std::string FormatComparison(const Comparison& comparison);

// "7 of 8 bindings equal; GetBindingMacAddress differs: adapter added (virtual)".
std::string SummaryLine(const Comparison& comparison);

// What `--compare` does with two files: 0 when every binding is equal, 1 when one differs,
// 2 when a file cannot be read or is not a report of a known format version.
struct CompareRun {
    int Status = 2;
    std::string Output;  // for standard output
    std::string Error;   // for standard error
};

CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB);

}  // namespace vek::report
