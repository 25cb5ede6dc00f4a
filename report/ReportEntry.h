#pragma once

// One export's entry of the report, built from what its collector recorded: the bytes it
// handed over and their parts, what the export wrote when the report called it, the flags,
// and whether the two agree.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "collectors/NetworkIdentity.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "report/ReportFormat.h"
#include "support/AttributeBytes.h"
#include "support/ExportTable.h"

namespace vek::report {

using Bytes = std::vector<std::uint8_t>;

// The parts as JSON, each with its own flags.
Json PropertyPartsJson(const PropertyParts& parts, std::string_view className);
Json AdapterPartsJson(const AdapterParts& parts);
Json DrivePartsJson(const DriveSerialParts& parts);

// The export's entry. written is what the export wrote into the caller's buffer, nothing
// when it left the buffer untouched. The entry's "consistent" says whether that is what
// the raw bytes give: their digest for a binding, the bytes themselves for a display value.
Json ExportJson(const ExportEntry& entry, const AttributeBytes& raw, const std::optional<Bytes>& written,
                Json parts = Json::array());

}  // namespace vek::report
