#pragma once

// The report's raw view, the text `make run` shows: the library's header, then a block per
// export with what it wrote, its raw bytes, any mismatch, its parts, its flags and a binding's
// verdict. Every value from outside is shown escaped.

#include <string>

#include "report/ReportModel.h"

namespace vek::report {

// A block per export that fits 100 columns.
std::string RawView(const Report& report);

}  // namespace vek::report
