#include "report/ReportFiles.h"

#include <fstream>
#include <sstream>

#include "report/ComparisonScreen.h"
#include "report/Explanations.h"

namespace vek::report {

std::optional<Json> ReadReportFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    Json document;
    try {
        document = Json::parse(text.str());
    } catch (const Json::exception& e) {
        error = path + ": not a JSON document (" + e.what() + ")";
        return std::nullopt;
    }
    if (auto problem = ReportProblem(document)) {
        error = path + ": " + *problem;
        return std::nullopt;
    }
    return document;
}

CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB) {
    CompareRun run;
    try {
        std::string error;
        const auto a = ReadReportFile(pathA, error);
        if (!a) {
            run.Error = error + "\n";
            return run;
        }
        const auto b = ReadReportFile(pathB, error);
        if (!b) {
            run.Error = error + "\n";
            return run;
        }
        const Comparison comparison = CompareReports(*a, *b);
        run.Output = LibraryLine("A", *a) + LibraryLine("B", *b) + "\n" + FormatComparison(comparison);
        run.Status = comparison.EqualBindings == comparison.Bindings ? 0 : 1;
    } catch (const std::exception& e) {
        run.Output.clear();
        run.Error = std::string("cannot compare the reports: ") + e.what() + "\n";
        run.Status = 2;
    }
    return run;
}

}  // namespace vek::report
