#pragma once

// The report's raw view, the text `make run` shows: the library's header, then a block per
// export with what it wrote, its raw bytes, any mismatch, its parts and its flags.

#include <string>

#include "report/ReportFormat.h"

namespace vek::report {

// A block per export that fits 100 columns. Throws ReportError for a document that lacks a
// field the view cannot do without.
std::string RawView(const Json& report);

}  // namespace vek::report
