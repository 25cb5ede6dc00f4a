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

// Both documents must have passed ReportProblem; a field it does not check that is absent
// where the comparison needs it is a ReportError.
Comparison CompareReports(const Json& a, const Json& b);

}  // namespace vek::report
