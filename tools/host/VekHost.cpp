// The main job: loads the library of its own architecture as a host application does, calls
// every export and prints one line each. Every export runs twice, on a buffer of zeros and
// on one of 0xFF bytes: a byte that differs between the two was not written, so an untouched
// buffer is told apart from any result.
//
//   VekHost                  one line per export
//   VekHost --compare HOST   the same, then whether the build of this program at HOST (the
//                            other architecture's) gets the same bytes from its library
//   VekHost --raw            both buffers of every export in hexadecimal, for --compare

#include <cstdio>
#include <cstring>
#include <string>

#include "report/ReportText.h"
#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"
#include "tools/common/ArchitectureComparison.h"

#include <objbase.h>

namespace {

using vek::host::ExportFunction;
using vek::host::Outcome;

std::string Describe(const vek::ExportEntry& info, const Outcome& outcome) {
    if (!outcome.Exported) return "not exported";
    const int written = vek::host::WrittenLength(outcome);
    if (written == 0) return "left the buffer untouched";
    if (info.Binding) {
        if (written != 32) return std::string("wrote ").append(std::to_string(written)).append(" bytes, not a digest");
        return vek::report::Hex(outcome.Zeros);
    }
    return std::string("\"")
        .append(vek::report::Escaped(vek::host::WrittenBytes(outcome)))
        .append("\" (")
        .append(std::to_string(written))
        .append(" bytes)");
}

}  // namespace

int main(int argc, char** argv) {
    const bool raw = argc == 2 && std::strcmp(argv[1], "--raw") == 0;
    const bool compare = argc == 3 && std::strcmp(argv[1], "--compare") == 0;
    if (argc > 1 && !raw && !compare) {
        std::fprintf(stderr, "usage: VekHost [--compare HOST | --raw]\n");
        return 2;
    }

    const HMODULE library = LoadLibraryA(VEK_LIBRARY_FILE);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", VEK_LIBRARY_FILE, GetLastError());
        return 1;
    }
    // The WMI exports use COM on the calling thread, which is the host's to initialise.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    vek::host::Outcomes outcomes{};
    int missing = 0;
    for (std::size_t i = 0; i < std::size(vek::ExportTable); ++i) {
        const vek::ExportEntry& info = vek::ExportTable[i];
        const auto function =
            reinterpret_cast<ExportFunction>(reinterpret_cast<void*>(GetProcAddress(library, info.Name)));
        if (function == nullptr) {
            ++missing;
        } else {
            outcomes[i] = vek::host::CallExport(function);
        }
        if (!raw) std::printf("%2d %-24s %s\n", info.Ordinal, info.Name, Describe(info, outcomes[i]).c_str());
    }

    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibrary(library);

    if (raw) {
        std::fputs(vek::host::RawResults(outcomes).c_str(), stdout);
        return missing == 0 ? 0 : 1;
    }
    const bool equal = !compare || vek::host::CompareWithOtherHost(argv[2], outcomes);
    return missing == 0 && equal ? 0 : 1;
}
