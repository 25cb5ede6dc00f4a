// Times every export of the library of its own architecture as a host calls it: each call
// collects afresh, so this is the cost a host pays per call. Prints the median and the
// fastest of the timed calls, after one untimed warm-up call.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"

#include <objbase.h>

namespace {

using Export = void(__stdcall*)(unsigned char*);

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const HMODULE library = LoadLibraryA(VEK_LIBRARY_FILE);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", VEK_LIBRARY_FILE, GetLastError());
        return 1;
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::printf("%-24s %12s %12s   (%d calls each)\n", "export", "median us", "fastest us", calls);
    int missing = 0;
    for (const vek::ExportEntry& entry : vek::ExportTable) {
        const char* name = entry.Name;
        const auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, name)));
        if (function == nullptr) {
            std::printf("%-24s not exported\n", name);
            ++missing;
            continue;
        }
        unsigned char buffer[32] = {};
        function(buffer);
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(calls));
        for (int i = 0; i < calls; ++i) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            function(buffer);
            QueryPerformanceCounter(&end);
            times.push_back(Microseconds(start, end, frequency));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-24s %12.1f %12.1f\n", name, times[times.size() / 2], times.front());
    }

    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibrary(library);
    return missing == 0 ? 0 : 1;
}
