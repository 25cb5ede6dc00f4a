// GetBindingHardDrive called again from inside its own message box, under Wine: the program
// drive_reentry_box runs with a Windows 98 version (Wine's per-program setting), so that the
// legacy method runs, finds no driver and shows its box 10 times per call, and on a desktop
// with Wine's null graphics driver, so that the box exists without a display. Its timer
// re-enters from every box; its watchdog ends it if a call never returns.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "support/WindowsHeaders.h"
#include "tools/common/ChildProcess.h"

namespace {

constexpr const char* BoxProgram = "drive_reentry_box.exe";
constexpr DWORD WaitMs = 60000;  // beyond the program's own watchdog

std::string Directory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of("\\/") + 1);
}

// Wine's per-program version for the box program, removed again at the end.
class Windows98Version {
public:
    Windows98Version() {
        const std::string key = std::string("Software\\Wine\\AppDefaults\\") + BoxProgram;
        HKEY handle = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        set = RegSetValueExA(handle, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6) == ERROR_SUCCESS;
        RegCloseKey(handle);
    }
    ~Windows98Version() {
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Wine\\AppDefaults\\") + BoxProgram).c_str());
    }
    bool set = false;
};

std::map<std::string, std::string> ReadResults(const std::string& path) {
    std::map<std::string, std::string> results;
    std::ifstream in(path);
    std::string name, value;
    while (in >> name >> value) results[name] = value;
    return results;
}

TEST(DriveSerialFromInsideItsMessageBox, ReturnsAtOnceWithTheBufferUntouched) {
    const Windows98Version version;
    ASSERT_TRUE(version.set);
    const std::string resultPath = Directory() + "drive_reentry_box.txt";
    DeleteFileA(resultPath.c_str());

    const DWORD start = GetTickCount();
    const vek::tools::ChildRun desktop = vek::tools::RunChild(
        "explorer.exe", {"/desktop=VekDriveReentry,640x480,null", Directory() + BoxProgram, resultPath},
        {.TimeLimitMs = WaitMs});
    ASSERT_TRUE(desktop.Ran || desktop.TimedOut) << "explorer.exe did not start: error " << desktop.Error;
    // The desktop's process may return before the program does: wait for the last line too.
    std::map<std::string, std::string> results = ReadResults(resultPath);
    while (results.count("outcome") == 0 && GetTickCount() - start < WaitMs) {
        Sleep(100);
        results = ReadResults(resultPath);
    }

    ASSERT_EQ(results["platform"], "1") << "the Windows 98 version did not take effect";
    ASSERT_EQ(results["outcome"], "returned") << "after " << results["boxes"] << " message box(es) dismissed";
    EXPECT_EQ(results["boxes-of-first"], "10");  // one per legacy attempt, none of the re-entries' own
    EXPECT_EQ(results["boxes"], "20");
    EXPECT_EQ(results["reentries-untouched"], "20");
    EXPECT_EQ(results["first-untouched"], "1");
    EXPECT_EQ(results["second-untouched"], "1");
    EXPECT_LT(std::stoul(results["longest-reentry-ms"]), 1000u);
}

}  // namespace
