// The real DLL's binding of system DLLs on first use. This program imports none of the
// system DLLs the library binds (it initialises COM through one it loads itself), so that
// what the library loads shows, and so that it still starts when the test's environment
// keeps some of them from loading at all (VEK_UNBINDABLE names those, for the checks to
// confirm before they rely on it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Library.h"

namespace vek::wine {
namespace {

const char* const BoundDlls[] = {"advapi32.dll", "user32.dll", "iphlpapi.dll",
                                 "ws2_32.dll",   "ole32.dll",  "oleaut32.dll"};

std::set<std::string> LoadedBoundDlls() {
    std::set<std::string> loaded;
    for (const char* dll : BoundDlls) {
        if (GetModuleHandleA(dll) != nullptr) loaded.insert(dll);
    }
    return loaded;
}

std::set<std::string> DeclaredUnbindable() {
    std::set<std::string> dlls;
    const char* list = std::getenv("VEK_UNBINDABLE");
    std::istringstream in(list != nullptr ? list : "");
    for (std::string dll; std::getline(in, dll, ',');) {
        if (!dll.empty()) dlls.insert(dll + ".dll");
    }
    return dlls;
}

// The system DLLs the export's collector binds, as its row of the export table names them.
std::vector<std::string> DllsOf(const ExportEntry& entry) {
    std::istringstream in(entry.SystemDlls);
    std::vector<std::string> dlls;
    for (std::string dll; in >> dll;) dlls.push_back(dll);
    return dlls;
}

// COM for the WMI exports, through ole32 loaded here; false when ole32 does not load.
bool InitializeCom() {
    const HMODULE com = LoadLibraryExA("ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (com == nullptr) return false;
    using Initialize = HRESULT(WINAPI*)(void*, DWORD);
    const auto initialize =
        reinterpret_cast<Initialize>(reinterpret_cast<void*>(GetProcAddress(com, "CoInitializeEx")));
    return initialize != nullptr && SUCCEEDED(initialize(nullptr, COINIT_MULTITHREADED));
}

// Before any other test of this program touches the library.
TEST(SystemBindingUnderWine, LoadingTheLibraryLoadsNoneOfTheDllsItBinds) {
    const std::set<std::string> before = LoadedBoundDlls();
    // Nothing here loads these two before the library does.
    ASSERT_FALSE(before.contains("iphlpapi.dll") || before.contains("ole32.dll"));
    ASSERT_NE(Library(), nullptr);
    for (const std::string& dll : LoadedBoundDlls())
        EXPECT_TRUE(before.contains(dll)) << dll << " came with the library";
}

// One thread of the test below: waits for the start, then calls each export once.
struct Caller {
    HANDLE start;
    std::vector<Export> functions;
    std::vector<std::string> results;
};

DWORD WINAPI CallEachOnce(void* parameter) {
    auto& self = *static_cast<Caller*>(parameter);
    WaitForSingleObject(self.start, INFINITE);
    for (const Export function : self.functions) {
        GuardedBuffer buffer(0x3C);
        function(buffer.data());
        self.results.push_back(Hex(buffer.contents()));
    }
    return 0;
}

// The library's first calls, made by several threads at once: each thread's results are the
// ones a later call on this thread gives (a thread that found a binding half made would find
// nothing, or crash).
TEST(SystemBindingUnderWine, FirstCallsFromSeveralThreadsAtOnceBindOnceForAll) {
    // The exports that bind a system DLL and need no COM: each finds something under Wine.
    std::vector<const char*> names;
    for (const ExportEntry& entry : ExportTable) {
        if (!DllsOf(entry).empty() && !entry.UsesCom) names.push_back(entry.Name);
    }
    ASSERT_FALSE(names.empty());
    constexpr int Threads = 8;
    std::vector<Export> functions;
    for (const char* name : names) functions.push_back(Function(name));
    const HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(start, nullptr);
    std::vector<Caller> callers(Threads, Caller{start, functions, {}});
    std::vector<HANDLE> threads;
    for (Caller& caller : callers) {
        const HANDLE thread = CreateThread(nullptr, 0, CallEachOnce, &caller, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        threads.push_back(thread);
    }
    SetEvent(start);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (const HANDLE thread : threads) CloseHandle(thread);
    CloseHandle(start);

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        GuardedBuffer buffer(0x3C);
        functions[i](buffer.data());
        EXPECT_FALSE(buffer.Untouched(0x3C)) << "this export finds something under Wine";
        for (const Caller& caller : callers) EXPECT_EQ(caller.results[i], Hex(buffer.contents()));
    }
}

// Wine on ARM64 keeps no MIDR_EL1 in the registry, where the ARM64 processor export reads it
// (its own test writes one there).
bool FindsSomethingUnderWine(const ExportEntry& entry) {
#if defined(__aarch64__)
    return entry.Collector != ExportCollector::ProcessorSignature;
#else
    (void)entry;
    return true;
#endif
}

// Each export whose DLL cannot be bound leaves the buffer as it was (the product id export,
// which always writes, writes the digest of its empty value: one zero byte); every other
// export still finds what it finds without them.
TEST(SystemBindingUnderWine, AnExportWhoseDllCannotBeBoundFindsNothing) {
    const std::set<std::string> declared = DeclaredUnbindable();
    ASSERT_FALSE(declared.empty()) << "VEK_UNBINDABLE names no DLL kept from loading";
    const bool com = InitializeCom();
    // Every export but the drive serial's: no drive under Wine gives one.
    std::vector<const ExportEntry*> exports;
    for (const ExportEntry& entry : ExportTable) {
        if (entry.Collector != ExportCollector::DriveSerial) exports.push_back(&entry);
    }
    std::vector<std::pair<std::string, bool>> written;
    for (const ExportEntry* entry : exports) {
        GuardedBuffer buffer(0x5A);
        Function(entry->Name)(buffer.data());
        EXPECT_TRUE(buffer.GuardsIntact(0x5A)) << entry->Name;
        written.emplace_back(Hex(buffer.contents()), !buffer.Untouched(0x5A));
    }

    // Only now, so that the library met each DLL first: which of them really cannot load here.
    std::set<std::string> unbindable;
    for (const char* dll : BoundDlls) {
        if (LoadLibraryExA(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) == nullptr) unbindable.insert(dll);
    }
    for (const std::string& dll : declared) ASSERT_TRUE(unbindable.contains(dll)) << dll << " loads after all";

    for (std::size_t i = 0; i < exports.size(); ++i) {
        const ExportEntry& entry = *exports[i];
        SCOPED_TRACE(entry.Name);
        bool bindable = true;
        for (const std::string& dll : DllsOf(entry)) bindable = bindable && !unbindable.contains(dll);
        if (entry.AlwaysWrites && !bindable) {
            EXPECT_EQ(written[i].first, Hex(ExpectedBindingDigest({0x00})));
        } else if (!bindable) {
            EXPECT_FALSE(written[i].second) << "written although a DLL it needs cannot load";
        } else if ((!entry.UsesCom || com) && FindsSomethingUnderWine(entry)) {
            EXPECT_TRUE(written[i].second) << "nothing written although its DLLs load";
        }
    }
}

}  // namespace
}  // namespace vek::wine
