// A DLL named iphlpapi.dll planted beside the host (this program), with Wine told to prefer
// a native DLL of that name as Windows does for a DLL that is not a known one. Each test runs
// in a process of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Library.h"

namespace vek::wine {
namespace {

bool PlantedDllAnnounced() {
    char value[16] = {};
    return GetEnvironmentVariableA("VEK_PLANTED_DLL", value, sizeof value) != 0 && std::strcmp(value, "loaded") == 0;
}

// Shows the plant working: a load through the search path takes it.
TEST(PlantedDllUnderWine, TheSearchPathFindsThePlantedDll) {
    ASSERT_FALSE(PlantedDllAnnounced());
    EXPECT_NE(LoadLibraryA("iphlpapi.dll"), nullptr);
    EXPECT_TRUE(PlantedDllAnnounced());
}

TEST(PlantedDllUnderWine, TheLibraryBindsTheSystemDllInstead) {
    GuardedBuffer buffer(0x77);
    Function("GetBindingMacAddress")(buffer.data());
    EXPECT_FALSE(PlantedDllAnnounced());
    EXPECT_FALSE(buffer.Untouched(0x77));

    const HMODULE bound = GetModuleHandleA("iphlpapi.dll");
    ASSERT_NE(bound, nullptr);
    char path[MAX_PATH] = {}, system[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(bound, path, sizeof path), 0u);
    ASSERT_NE(GetSystemDirectoryA(system, sizeof system), 0u);
    EXPECT_EQ(_strnicmp(path, system, std::strlen(system)), 0) << path;
}

}  // namespace
}  // namespace vek::wine
