#pragma once

// The one writer of the report's JSON (docs/report.md, "Fields"): the model as a document,
// and the document as the text of a report file.

#include <string>

#include "report/ReportFormat.h"
#include "report/ReportModel.h"

namespace vek::report {

Json WriteExport(const ExportRecord& entry);

// {"verdict": "shared", "from": [{"part": ..., "flag": ... or null, "reason": ...}]}
Json VerdictJson(const Verdict& verdict);
Json WriteReport(const Report& report);

// The file's text: the document indented by one space, and a line end.
std::string ReportFileText(const Report& report);

// The report this program writes, of its library, at the time taken.
Report NewReport(LibraryFile library, std::string taken, std::vector<ExportRecord> exports);

// The time as the report writes it.
std::string UtcTimeText(long long secondsSinceEpoch);

}  // namespace vek::report
