// Calls every export many times in one process and reads the process's handles and memory
// before and after each run of calls, with probes that work under Wine: Wine 8 answers
// GetProcessHandleCount with 0 and leaves PrivateUsage at 0, but the value of a freshly
// created handle grows with every handle still open (registry keys included), and a walk of
// every heap counts the blocks and bytes in use. The pagefile usage is shown beside them.
//
//     vek_soak [SCALE] [--plant KIND]
//
// SCALE multiplies the call counts (1: 5000 calls of the cheap exports, 500 of the WMI,
// drive and IPv4 ones). --plant leaks one resource of KIND (handle, key, heap, new, string) per
// call beside GetBindingProcessor alone, to show that the probes see such a leak (new: a block
// from the C++ runtime's allocator, which the library uses too). Exits 1
// when a probe grew beyond its noise.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"

#include <objbase.h>
#include <oleauto.h>
#include <psapi.h>

namespace {

using Export = void(__stdcall*)(unsigned char*);

// What a run may grow by without counting as a leak: lazily built caches of Wine and of
// the runtime settle during the warm-up, and a few blocks come and go with the timing.
constexpr long long HandleValueNoise = 8;  // two handles (values step by 4)
constexpr long long HeapBlockNoise = 16;
constexpr long long HeapByteNoise = 16 * 1024;
constexpr int WarmUpCalls = 20;

struct Probe {
    long long handleValue = 0;
    long long heapBlocks = 0;
    long long heapBytes = 0;
    long long pagefileBytes = 0;
};

Probe Measure() {
    Probe probe;
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    probe.handleValue = static_cast<long long>(reinterpret_cast<std::uintptr_t>(event));
    CloseHandle(event);

    HANDLE heaps[64];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++probe.heapBlocks;
                probe.heapBytes += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }

    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        probe.pagefileBytes = static_cast<long long>(counters.PagefileUsage);
    }
    return probe;
}

char* volatile plantedBlock;

int Plant(const char* kind) {
    if (kind == nullptr) return 0;
    if (std::strcmp(kind, "handle") == 0) {
        CreateEventA(nullptr, TRUE, FALSE, nullptr);
    } else if (std::strcmp(kind, "key") == 0) {
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key);
    } else if (std::strcmp(kind, "heap") == 0) {
        HeapAlloc(GetProcessHeap(), 0, 24);
    } else if (std::strcmp(kind, "new") == 0) {
        plantedBlock = new char[24];  // the runtime's allocator, which the library's containers use
    } else if (std::strcmp(kind, "string") == 0) {
        SysAllocString(L"a COM string nobody frees");
    }
    return 1;
}

// The calls per export at scale 1: the WMI, drive and IPv4 exports cost milliseconds each
// under Wine, the others microseconds.
int Calls(const vek::ExportEntry& entry, double scale) {
    return std::max(1, static_cast<int>((entry.Slow ? 500 : 5000) * scale));
}

}  // namespace

int main(int argc, char** argv) {
    double scale = 1;
    const char* plant = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plant") == 0 && i + 1 < argc) {
            plant = argv[++i];
        } else {
            scale = std::atof(argv[i]);
        }
    }
    const HMODULE library = LoadLibraryA(VEK_LIBRARY_FILE);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", VEK_LIBRARY_FILE, GetLastError());
        return 1;
    }
    // The WMI exports use the calling thread's apartment, which a host initialises.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;

    std::printf("%-24s %7s %12s %12s %12s %14s  (noise: %lld, %lld, %lld)\n", "export", "calls", "handle value",
                "heap blocks", "heap bytes", "pagefile bytes", HandleValueNoise, HeapBlockNoise, HeapByteNoise);
    bool grew = false;
    long long totalCalls = 0;
    for (const vek::ExportEntry& entry : vek::ExportTable) {
        if (plant != nullptr && std::strcmp(entry.Name, "GetBindingProcessor") != 0) continue;
        const auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, entry.Name)));
        if (function == nullptr) {
            std::printf("%-24s not exported\n", entry.Name);
            grew = true;
            continue;
        }
        unsigned char buffer[32];
        for (int i = 0; i < WarmUpCalls; ++i) function(buffer);
        const int calls = Calls(entry, scale);
        const Probe before = Measure();
        for (int i = 0; i < calls; ++i) {
            function(buffer);
            Plant(plant);
        }
        const Probe after = Measure();
        totalCalls += calls;

        const long long handles = after.handleValue - before.handleValue;
        const long long blocks = after.heapBlocks - before.heapBlocks;
        const long long bytes = after.heapBytes - before.heapBytes;
        std::string verdict;
        if (handles > HandleValueNoise) verdict += " leak seen by the handle probe;";
        if (blocks > HeapBlockNoise || bytes > HeapByteNoise) verdict += " leak seen by the heap probe;";
        grew = grew || !verdict.empty();
        std::printf("%-24s %7d %+12lld %+12lld %+12lld %+14lld %s\n", entry.Name, calls, handles, blocks, bytes,
                    after.pagefileBytes - before.pagefileBytes, verdict.empty() ? " ok" : verdict.c_str());
    }
    std::printf("%lld calls in all%s\n", totalCalls,
                grew ? ", growth beyond the noise" : ", no growth beyond the noise");
    CoUninitialize();
    return grew ? 1 : 0;
}
