// The cold start of the library under Wine: LoadLibraryA, and LoadLibraryA plus one export's
// first call, each in a fresh process of a minimal host (VekLoadHost.exe), as a host pays it
// at start-up. Compares the library's load with that of a minimal DLL built the same way, and
// each export's load plus first call with the same library built with every import bound at
// load time. Prints medians over fresh processes, run in turns so that a slow spell of the
// machine falls on every variant alike, and the file sizes.
// Usage: VekColdStart.exe LIBRARY BOUND_LIBRARY MINIMAL_DLL [PROCESSES]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"
#include "tools/common/ChildProcess.h"

namespace {

constexpr double LoadTarget = 1.5;       // the library's load against the minimal DLL's
constexpr double FirstCallTarget = 1.1;  // load plus first call against the bound-at-load build's

struct Timing {
    double Load = 0;
    double Call = 0;
};

// One fresh host process that loads the library and makes the call (the export's name, and
// "com" when it needs COM), if any; false when it could not be run or did not report.
bool RunHost(const std::string& library, const std::vector<std::string>& call, Timing& timing) {
    std::vector<std::string> arguments = {library};
    arguments.insert(arguments.end(), call.begin(), call.end());
    const vek::tools::ChildRun run = vek::tools::RunChild("VekLoadHost.exe", arguments);
    return run.Ran && run.ExitCode == 0 &&
           std::sscanf(run.Output.c_str(), "load %lf call %lf", &timing.Load, &timing.Call) == 2;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long long FileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: VekColdStart.exe LIBRARY BOUND_LIBRARY MINIMAL_DLL [PROCESSES]\n");
        return 2;
    }
    const std::string library = argv[1], bound = argv[2], minimal = argv[3];
    const int processes = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    int failures = 0;

    std::printf("File sizes: library %lld bytes, bound at load %lld bytes, minimal DLL %lld bytes\n\n",
                FileSize(library.c_str()), FileSize(bound.c_str()), FileSize(minimal.c_str()));

    // LoadLibraryA alone.
    std::vector<double> loads[3];
    const std::string* loaded[3] = {&minimal, &library, &bound};
    for (int round = 0; round < processes; ++round) {
        for (int i = 0; i < 3; ++i) {
            Timing timing;
            if (RunHost(*loaded[i], {}, timing)) {
                loads[i].push_back(timing.Load);
            } else {
                ++failures;
            }
        }
    }
    if (loads[0].empty() || loads[1].empty() || loads[2].empty()) {
        std::fprintf(stderr, "the host did not run\n");
        return 1;
    }
    const double minimalLoad = Median(loads[0]);
    std::printf("LoadLibraryA in a fresh process (median of %d)      us   x minimal DLL   target\n", processes);
    std::printf("  %-44s %9.0f\n", "minimal DLL", minimalLoad);
    const double libraryLoad = Median(loads[1]);
    std::printf("  %-44s %9.0f %15.2f   <= %.1f%s\n", "library", libraryLoad, libraryLoad / minimalLoad, LoadTarget,
                libraryLoad / minimalLoad > LoadTarget ? "  OVER" : "");
    const double boundLoad = Median(loads[2]);
    std::printf("  %-44s %9.0f %15.2f\n\n", "library bound at load", boundLoad, boundLoad / minimalLoad);

    // LoadLibraryA and the first call of each export.
    std::printf("LoadLibraryA + first call (median of %d)   library us   bound us   ratio   target\n", processes);
    for (const vek::ExportEntry& entry : vek::ExportTable) {
        std::vector<std::string> call = {entry.Name};
        if (entry.UsesCom) call.push_back("com");
        std::vector<double> deferred, atLoad;
        for (int round = 0; round < processes; ++round) {
            Timing timing;
            if (RunHost(library, call, timing)) {
                deferred.push_back(timing.Load + timing.Call);
            } else {
                ++failures;
            }
            if (RunHost(bound, call, timing)) {
                atLoad.push_back(timing.Load + timing.Call);
            } else {
                ++failures;
            }
        }
        if (deferred.empty() || atLoad.empty()) {
            std::printf("  %-36s did not run\n", entry.Name);
            continue;
        }
        const double ratio = Median(deferred) / Median(atLoad);
        std::printf("  %-36s %12.0f %10.0f %7.2f   <= %.1f%s\n", entry.Name, Median(deferred), Median(atLoad), ratio,
                    FirstCallTarget, ratio > FirstCallTarget ? "  OVER" : "");
    }
    if (failures != 0) std::printf("\n%d host runs failed\n", failures);
    return failures == 0 ? 0 : 1;
}
