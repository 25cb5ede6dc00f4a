// Started by drive_reentry_wine_tests with a Windows 98 version and a desktop of its own:
// calls GetBindingHardDrive, whose legacy method finds no driver under Wine and shows its
// message box; a thread timer, run by the box's modal loop as a host's timers are, calls
// GetBindingHardDrive again from inside every box and then dismisses it. Writes what it saw
// to the file named by its argument, one "name value" line each, ending with "outcome".

#include <cstdio>
#include <cstring>

#include "PlatformId.h"
#include "support/WindowsHeaders.h"

namespace {

constexpr DWORD WatchdogMs = 30000;  // the calls take well under a second when nothing hangs
constexpr unsigned char Fill = 0xA5;

using Export = void(__stdcall*)(unsigned char*);

const char* resultPath = nullptr;
Export getBindingHardDrive = nullptr;
int boxesDismissed = 0, reentriesUntouched = 0;
DWORD longestReentryMs = 0;

void Report(const char* text) {
    if (FILE* out = std::fopen(resultPath, "a")) {
        std::fputs(text, out);
        std::fclose(out);
    }
}

void ReportValue(const char* name, unsigned long value) {
    char line[80];
    std::snprintf(line, sizeof line, "%s %lu\n", name, value);
    Report(line);
}

// A call that never returns leaves the process to this thread.
DWORD WINAPI Watchdog(LPVOID) {
    Sleep(WatchdogMs);
    ReportValue("boxes", boxesDismissed);
    Report("outcome hung\n");
    TerminateProcess(GetCurrentProcess(), 2);
    return 0;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK InsideTheBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return;
    unsigned char buffer[32];
    std::memset(buffer, Fill, sizeof buffer);
    const DWORD start = GetTickCount();
    getBindingHardDrive(buffer);
    const DWORD took = GetTickCount() - start;
    if (took > longestReentryMs) longestReentryMs = took;
    bool untouched = true;
    for (unsigned char b : buffer) untouched = untouched && b == Fill;
    if (untouched) ++reentriesUntouched;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ++boxesDismissed;
}

bool CallUntouched() {
    unsigned char buffer[32];
    std::memset(buffer, Fill, sizeof buffer);
    getBindingHardDrive(buffer);
    for (unsigned char b : buffer) {
        if (b != Fill) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    resultPath = argv[1];
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    ReportValue("platform", vek::wine::PlatformId());
    const HMODULE library = LoadLibraryA(VEK_LIBRARY_FILE);
    if (library != nullptr) {
        getBindingHardDrive =
            reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, "GetBindingHardDrive")));
    }
    if (getBindingHardDrive == nullptr) {
        Report("outcome no-export\n");
        return 1;
    }
    SetTimer(nullptr, 0, 10, InsideTheBox);
    const bool first = CallUntouched();
    const int boxesOfFirst = boxesDismissed;
    // The lock must be free again: a second call runs its own acquisition and boxes.
    const bool second = CallUntouched();
    ReportValue("first-untouched", first);
    ReportValue("boxes-of-first", boxesOfFirst);
    ReportValue("second-untouched", second);
    ReportValue("boxes", boxesDismissed);
    ReportValue("reentries-untouched", reentriesUntouched);
    ReportValue("longest-reentry-ms", longestReentryMs);
    Report("outcome returned\n");
    return 0;
}
