#pragma once

// One export's entry of the report, built from what its collector recorded: the bytes it
// handed over and their parts, what the export wrote when the report called it, the flags,
// whether the two agree, and a binding's verdict.

#include <optional>
#include <string_view>

#include "collectors/NetworkIdentity.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "report/ReportModel.h"
#include "support/AttributeBytes.h"
#include "support/ExportTable.h"

namespace vek::report {

// The parts of the collectors' records, each with its own flags.
std::vector<PropertyRecord> PropertyRecords(const PropertyParts& parts, std::string_view className);
std::vector<AdapterRecord> AdapterRecords(const AdapterParts& parts);
PartList DriveRecords(const DriveSerialParts& parts);

// The export's entry. written is what the export wrote into the caller's buffer, nothing
// when it left the buffer untouched. Consistent says whether that is what the raw bytes
// give: their digest for a binding, the bytes themselves for a display value.
ExportRecord BuildExport(const ExportEntry& entry, const AttributeBytes& raw, const std::optional<Bytes>& written,
                         PartList parts = {});

}  // namespace vek::report
