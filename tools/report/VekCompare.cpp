// The comparison of two reports on a machine without Windows: the same code and the same
// exit status as `VekReport --compare` (0 every binding equal, 1 one differs, 2 unreadable).

#include <cstdio>
#include <string>

#include "report/ReportFiles.h"

int main(int argc, char** argv) {
    int first = 1;
    if (argc == 4 && std::string(argv[1]) == "--compare") first = 2;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: VekCompare [--compare] A.json B.json\n");
        return 2;
    }
    const vek::report::CompareRun run = vek::report::CompareReportFiles(argv[first], argv[first + 1]);
    std::fputs(run.Output.c_str(), stdout);
    std::fputs(run.Error.c_str(), stderr);
    return run.Status;
}
