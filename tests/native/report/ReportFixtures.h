#pragma once

// The report fixtures, and the base report's entries to derive a case from.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "report/ReportFormat.h"

namespace vek::report::test {

inline std::string Fixture(const std::string& name) { return std::string(VEK_REPORT_FIXTURES) + "/" + name; }

inline Json ReadFixture(const std::string& name) {
    std::ifstream file(Fixture(name));
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

// The export's entry in the report, to change for a case.
inline Json& Entry(Json& report, const std::string& name) {
    for (Json& entry : report["exports"]) {
        if (entry["name"] == name) return entry;
    }
    throw std::invalid_argument("no export " + name);
}

}  // namespace vek::report::test
