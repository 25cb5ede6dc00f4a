// Every export from eight threads at once, round after round: each result must equal the
// one a single thread got first, no call may write outside the caller's 32 bytes, and a
// watchdog turns a deadlock into a failure instead of a stalled run.
//
// Wine 8's own WMI provider is not safe for concurrent queries: several threads querying
// Win32_BIOS at once crash inside the provider, whatever library makes the calls. So here
// the two WMI exports run on one thread at a time (WmiTurn below), while the other nine run
// concurrently with them and with each other. The WMI exports' own concurrency is shown
// natively, against the scripted COM calls.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Library.h"

namespace vek::wine {
namespace {

constexpr int Threads = 8;
constexpr int Rounds = 25;
constexpr DWORD WatchdogMs = 60000;
constexpr std::uint8_t Fill = 0x5A;

SRWLOCK WmiTurn = SRWLOCK_INIT;

struct Worker {
    HANDLE start = nullptr;
    const std::map<std::string, std::vector<std::uint8_t>>* expected = nullptr;
    int calls = 0;
    std::vector<std::string> failures;  // the first few, for the report
    int failureCount = 0;
};

void Check(Worker& worker, const std::string& name, bool ok, const std::string& what) {
    if (ok) return;
    if (++worker.failureCount <= 5) worker.failures.push_back(name + ": " + what);
}

DWORD WINAPI Work(LPVOID parameter) {
    auto& worker = *static_cast<Worker*>(parameter);
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    WaitForSingleObject(worker.start, INFINITE);
    for (int round = 0; round < Rounds; ++round) {
        for (const ExportEntry& entry : ExportTable) {
            const Export function =
                reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(Library(), entry.Name)));
            GuardedBuffer buffer(Fill);
            if (entry.UsesCom) {  // the exports on COM are the WMI ones
                AcquireSRWLockExclusive(&WmiTurn);
                function(buffer.data());
                ReleaseSRWLockExclusive(&WmiTurn);
            } else {
                function(buffer.data());
            }
            ++worker.calls;
            Check(worker, entry.Name, buffer.GuardsIntact(Fill), "wrote outside the 32 bytes");
            const auto& expected = worker.expected->at(entry.Name);
            Check(worker, entry.Name, buffer.contents() == expected,
                  "gave " + Hex(buffer.contents()) + " instead of " + Hex(expected));
        }
    }
    if (com) CoUninitialize();
    return 0;
}

TEST(ExportsFromEightThreads, GiveTheSingleThreadedResultsEveryRound) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    std::map<std::string, std::vector<std::uint8_t>> expected;
    for (const ExportEntry& entry : ExportTable) {
        const Export function = Function(entry.Name);
        ASSERT_NE(function, nullptr);
        GuardedBuffer buffer(Fill);
        function(buffer.data());
        expected[entry.Name] = buffer.contents();
    }
    // Wine gives a value for every export but the drive serial; a result that changes with the
    // threads then shows in any of them.
    EXPECT_EQ(expected["GetBindingHardDrive"], std::vector<std::uint8_t>(32, Fill));
    EXPECT_NE(expected["GetBindingBios"], std::vector<std::uint8_t>(32, Fill));

    // Left to leak if the watchdog fires: a stuck thread may still use its worker.
    auto* workers = new std::vector<Worker>(Threads);
    const HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (Worker& worker : *workers) {
        worker.start = start;
        worker.expected = &expected;
        const HANDLE thread = CreateThread(nullptr, 0, Work, &worker, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        threads.push_back(thread);
    }
    SetEvent(start);
    const DWORD waited = WaitForMultipleObjects(Threads, threads.data(), TRUE, WatchdogMs);
    ASSERT_LT(waited, WAIT_OBJECT_0 + Threads)
        << "the threads did not finish within " << WatchdogMs / 1000 << " s: a deadlock or a stall";
    for (HANDLE thread : threads) CloseHandle(thread);
    CloseHandle(start);

    for (int t = 0; t < Threads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        const Worker& worker = (*workers)[t];
        EXPECT_EQ(worker.calls, Rounds * static_cast<int>(std::size(ExportTable)));
        EXPECT_EQ(worker.failureCount, 0);
        for (const std::string& failure : worker.failures) ADD_FAILURE() << failure;
    }
    delete workers;
    CoUninitialize();
}

}  // namespace
}  // namespace vek::wine
