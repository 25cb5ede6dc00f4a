#pragma once

// The one reader of a report's JSON, the first gate of a report file: the document into the
// model, by the rules of docs/report.md ("Reading a report back"). What the comparison cannot
// do without and what the program could not have written is refused with a ReportError that
// names the export, the field and what stood there; the parts and their flags only add to
// what is shown and are read as far as they go.

#include <string>

#include "report/JsonFields.h"
#include "report/ReportFormat.h"
#include "report/ReportModel.h"

namespace vek::report {

// Throws ReportError for a document that is not a report this program can read.
Report ReadReport(const Json& document);

// One entry of the list, the index-th: as ReadReport reads it.
ExportRecord ReadExport(const Json& entry, std::size_t index);

// A report file's text: ReportError "not a JSON document (...)" for text that is not JSON.
Report ReadReportText(const std::string& text);

}  // namespace vek::report
