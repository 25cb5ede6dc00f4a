// Writes the report cases' files into a folder, for the tests of the comparison program.
//   write_report_cases FOLDER

#include <cstdio>

#include "ReportCases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_report_cases FOLDER\n");
        return 2;
    }
    for (const std::string& name : vek::report::cases::Names()) vek::report::cases::WriteFile(argv[1], name);
    vek::report::cases::WriteFile(argv[1], "broken");
    return 0;
}
