#pragma once

// The reports the comparison is tested on: one base report of one machine, as the report
// program wrote it, and per case the few changes that make another, each changed entry
// rebuilt by the code the program builds entries with, so that every case is a report the
// program could have written.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/ReportFormat.h"
#include "report/ReportModel.h"
#include "support/ExportTable.h"

namespace vek::report::cases {

// The base report (fixtures/base.json), as its document and as the model.
Json Base();
Report BaseModel();

// The base report with the changes of the named case: "base", "adapter-added",
// "adapters-reordered", "property-changed", "firmware-updated", "firmware-and-adapter",
// "placeholder", "drive-other-method", "future-version".
Json Case(std::string_view name);
Report Model(std::string_view name);

std::vector<std::string> Names();

// The case as the program writes its file; "broken" is the base report's file cut short.
std::string FileText(std::string_view name);

// Writes the case's file into folder and returns its path, folder/<name>.json.
std::string WriteFile(const std::string& folder, std::string_view name);

// The WMI properties of the named export set to new values, its entry rebuilt as the program
// writes it.
void SetProperties(Report& report, std::string_view name,
                   const std::vector<std::pair<std::string, std::string>>& values);
void SetProperties(Json& report, std::string_view name, const std::vector<std::pair<std::string, std::string>>& values);

// The named export's entry in the report, to change for a case.
Json& Entry(Json& report, std::string_view name);
ExportRecord& Entry(Report& report, std::string_view name);

// The entry the program builds for these raw bytes, what the export wrote and the parts.
ExportRecord Built(std::string_view name, const Bytes& raw, const std::optional<Bytes>& written, PartList parts = {});

// The same entry when the export wrote what the raw bytes give.
ExportRecord Rebuilt(std::string_view name, const Bytes& raw, PartList parts = {});

// The document's entry as the reader reads it.
ExportRecord Read(const Json& entry);

// Why the reader refuses the document, or nothing when it reads it.
std::optional<std::string> Problem(const Json& document);

}  // namespace vek::report::cases
