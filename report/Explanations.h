#pragma once

// Compares two reports, taken on two machines or on one machine on two days: which
// bindings are equal, and for each that differs a one-line explanation named from its parts.
// Display values are compared and shown, but only bindings count.

#include <cstddef>
#include <string>
#include <vector>

#include "report/ReportModel.h"

namespace vek::report {

struct ExportComparison {
    bool Binding = false;
    bool Equal = false;
    std::string Name;  // as the reports give it; shown escaped
    Bytes RawA, RawB;  // the raw bytes of each report
    std::vector<std::string> Details;  // one line each, as shown: what differs, or what to mind when equal
    std::string Summary;               // the short explanation of the summary line, as shown
};

struct Comparison {
    std::vector<ExportComparison> Exports;
    int Bindings = 0;
    int EqualBindings = 0;
};

// The details and summaries hold every outside value escaped once, as the screen shows it.
Comparison CompareReports(const Report& a, const Report& b);

}  // namespace vek::report
