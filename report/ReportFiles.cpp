#include "report/ReportFiles.h"

#include <fstream>
#include <sstream>

#include "report/ReportReader.h"

namespace vek::report {

std::optional<std::string> FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<Report> ReadReportFile(const std::string& path, std::string& error) {
    const auto text = FileText(path);
    if (!text) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    try {
        return ReadReportText(*text);
    } catch (const ReportError& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace vek::report
