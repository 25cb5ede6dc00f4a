#pragma once

// One export's entry of the report: the bytes its collector handed over in the report
// program's own process, their parts, what the export wrote when the report called it, the
// flags, and whether the two agree. Also the report's raw view, the text `make run` shows.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

// One export's collection in the report program's own process: the bytes its collector
// hands over and their parts, from the same pass. Throws std::invalid_argument for an export
// the report does not know.
struct Collected {
    AttributeBytes Raw;
    Json Parts = Json::array();
};

Collected CollectForReport(const ExportEntry& entry);

// What the report's header says of the library file.
struct LibraryFile {
    std::string Name;
    std::uint64_t Size = 0;
    std::optional<std::string> Version;         // from the version resource, when there is one
    std::optional<std::string> Identification;  // the identification text the image carries
};

// The identification text in the library file's bytes: the UTF-16 text that begins with the
// library's marker, up to its terminator, as ASCII.
std::optional<std::string> FindIdentificationText(std::span<const std::uint8_t> file);

// The whole document; taken is the time of the report, as "2026-12-30T09:41:07Z".
Json ReportJson(const LibraryFile& library, const std::string& taken, Json exports);

// The time as the report writes it.
std::string UtcTimeText(long long secondsSinceEpoch);

// True when every export of the report agrees with its raw bytes.
bool AllConsistent(const Json& report);

// The raw view: a block per export that fits 100 columns.
std::string RawView(const Json& report);

}  // namespace vek::report
