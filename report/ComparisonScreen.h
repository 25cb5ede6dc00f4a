#pragma once

// The comparison of two reports as a terminal of 100 columns shows it.

#include <string>

#include "report/Explanations.h"

namespace vek::report {

// A line per export, the raw values one under the other, the details, then the summary line.
std::string FormatComparison(const Comparison& comparison);

// "7 of 8 bindings equal; GetBindingMacAddress differs: adapter added (virtual)".
std::string SummaryLine(const Comparison& comparison);

// "report A: VekNativeSupportX32.dll 1.2.0.0, taken 2026-12-30T09:41:07Z".
std::string LibraryLine(const char* label, const Report& report);

}  // namespace vek::report
