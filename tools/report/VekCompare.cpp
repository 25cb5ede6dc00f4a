// The comparison of two reports on a machine without Windows: the same code and the same
// exit status as `VekReport --compare` (0 every binding equal, or the policy accepts; 1 one
// differs, or it rejects; 2 unreadable).

#include <cstdio>
#include <string>
#include <vector>

#include "tools/report/CompareCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] != "--compare") args.insert(args.begin(), "--compare");
    const vek::report::CompareRun run = vek::report::RunCompareCommand(args);
    std::fputs(run.Output.c_str(), stdout);
    std::fputs(run.Error.c_str(), stderr);
    return run.Status;
}
