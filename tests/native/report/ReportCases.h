#pragma once

// The reports the comparison is tested on: one base report of one machine, as the report
// program wrote it, and per case the few changes that make another, each changed entry
// rebuilt by the code the program writes entries with, so that every case is a report the
// program could have written.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/ReportFormat.h"

namespace vek::report::cases {

// The base report (fixtures/base.json).
Json Base();

// The base report with the changes of the named case: "base", "adapter-added",
// "adapters-reordered", "property-changed", "firmware-updated", "firmware-and-adapter",
// "placeholder", "drive-other-method", "future-version".
Json Case(std::string_view name);

std::vector<std::string> Names();

// The case as the program writes its file; "broken" is the base report's file cut short.
std::string FileText(std::string_view name);

// Writes the case's file into folder and returns its path, folder/<name>.json.
std::string WriteFile(const std::string& folder, std::string_view name);

// The WMI properties of the named export set to new values, its entry rebuilt as the program
// writes it.
void SetProperties(Json& report, std::string_view name, const std::vector<std::pair<std::string, std::string>>& values);

// The named export's entry in the report, to change for a case.
Json& Entry(Json& report, std::string_view name);

}  // namespace vek::report::cases
