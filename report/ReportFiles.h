#pragma once

// A report file read once, through the one reader, into the model.

#include <optional>
#include <string>

#include "report/ReportModel.h"

namespace vek::report {

// The report in the file when it is one of a known format version; otherwise nothing, with
// error saying why ("<path>: cannot be read", "<path>: not a JSON document (...)",
// "<path>: GetBindingBios has no raw bytes in hex ...").
std::optional<Report> ReadReportFile(const std::string& path, std::string& error);

// The text of the file; nothing when it cannot be read.
std::optional<std::string> FileText(const std::string& path);

}  // namespace vek::report
