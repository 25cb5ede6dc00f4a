#pragma once

// The report as a whole: the header that says which library, which program and when, and
// the entries of the exports.

#include <cstdint>
#include <optional>
#include <string>

#include "report/ReportFormat.h"

namespace vek::report {

// What the report's header says of the library file.
struct LibraryFile {
    std::string Name;
    std::uint64_t Size = 0;
    std::optional<std::string> Version;         // from the version resource, when there is one
    std::optional<std::string> Identification;  // the identification text the image carries
};

// The whole document; taken is the time of the report, as "2026-12-30T09:41:07Z".
Json ReportJson(const LibraryFile& library, const std::string& taken, Json exports);

// The time as the report writes it.
std::string UtcTimeText(long long secondsSinceEpoch);

// True when every export of the report agrees with its raw bytes.
bool AllConsistent(const Json& report);

}  // namespace vek::report
