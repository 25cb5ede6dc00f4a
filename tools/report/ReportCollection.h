#pragma once

// The report program's collection: each export's collector run in the program's own
// process, asked for its parts where it records any, and made into the export's entry.

#include "report/ReportEntry.h"
#include "support/AttributeBytes.h"
#include "support/ExportTable.h"

namespace vek::report {

// The bytes the export's collector hands over and their parts, from the same pass.
struct Collected {
    AttributeBytes Raw;
    PartList Parts;
};

Collected CollectForReport(const ExportEntry& entry);

}  // namespace vek::report
