#include "support/SystemLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/FakeSystemLibraryPlatform.h"

namespace vek {
namespace {

using fake::SystemLibraries;
using Load = fake::SystemLibraryPlatform::Load;
using platform::LoadSearchSystem32;
using platform::LoadWithAlteredSearchPath;

constexpr const char* Names[] = {"GetUserNameA", "RegOpenKeyExA"};

// A system directory whose full path to advapi32.dll, terminator included, takes this many bytes.
std::string DirectoryForPathSize(std::size_t pathSize) {
    return "C:\\" + std::string(pathSize - 3 - 1 - std::string("advapi32.dll").size() - 1, 'd');
}

struct BindCase {
    const char* name;
    bool searchFlagKnown;
    std::string directory;
    bool directoryReadable;
    std::set<std::string> libraries;
    std::set<std::string> functions;
    bool bound;
    std::vector<Load> loads;  // a path of "*" stands for the directory, a separator and the file name
    std::vector<std::string> lookups;
};

TEST(BindSystemLibraryTest, LoadsFromTheSystemDirectoryOnlyAndBindsAllOrNone) {
    const std::string standard = "C:\\windows\\system32";
    const std::set<std::string> advapi = {"advapi32.dll"};
    const std::set<std::string> both = {"advapi32.dll!GetUserNameA", "advapi32.dll!RegOpenKeyExA"};
    const std::vector<std::string> bothLooked = {"advapi32.dll!GetUserNameA", "advapi32.dll!RegOpenKeyExA"};
    const Load byName = {"advapi32.dll", LoadSearchSystem32};
    const Load byPath = {"*", LoadWithAlteredSearchPath};
    const BindCase cases[] = {
        {"the flag known: by name, searched in the system directory",
         true,
         standard,
         true,
         advapi,
         both,
         true,
         {byName},
         bothLooked},
        {"the flag refused: by full path under the system directory",
         false,
         standard,
         true,
         advapi,
         both,
         true,
         {byName, byPath},
         bothLooked},
        {"a DLL that is not there, the flag known: no second try", true, standard, true, {}, both, false, {byName}, {}},
        {"a DLL that is not there, the flag refused", false, standard, true, {}, both, false, {byName, byPath}, {}},
        {"the flag refused and no system directory", false, standard, false, advapi, both, false, {byName}, {}},
        {"the flag refused and a full path that exactly fits",
         false,
         DirectoryForPathSize(260),
         true,
         advapi,
         both,
         true,
         {byName, byPath},
         bothLooked},
        {"the flag refused and a full path one byte too long",
         false,
         DirectoryForPathSize(261),
         true,
         advapi,
         both,
         false,
         {byName},
         {}},
        {"a function missing: none bound",
         true,
         standard,
         true,
         advapi,
         {"advapi32.dll!GetUserNameA"},
         false,
         {byName},
         bothLooked},
        {"the first function missing: the search ends there",
         true,
         standard,
         true,
         advapi,
         {"advapi32.dll!RegOpenKeyExA"},
         false,
         {byName},
         {"advapi32.dll!GetUserNameA"}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetSystemLibraries();
        auto& s = SystemLibraries();
        s.searchFlagKnown = c.searchFlagKnown;
        s.systemDirectory = c.directory;
        s.directoryReadable = c.directoryReadable;
        s.libraries = c.libraries;
        s.functions = c.functions;

        std::array<platform::SystemFunction, 2> functions{};
        EXPECT_EQ(BindSystemLibrary("advapi32.dll", Names, functions), c.bound);

        std::vector<Load> loads = c.loads;
        for (Load& load : loads) {
            if (load.fileName == "*") load.fileName = c.directory + "\\advapi32.dll";
        }
        ASSERT_EQ(s.loads.size(), loads.size());
        for (std::size_t i = 0; i < loads.size(); ++i) {
            EXPECT_EQ(s.loads[i].fileName, loads[i].fileName) << "load " << i;
            EXPECT_EQ(s.loads[i].flags, loads[i].flags) << "load " << i;
        }
        EXPECT_EQ(s.lookups, c.lookups);
        if (c.bound) {
            EXPECT_EQ(functions[0], fake::FakeAddress("advapi32.dll!GetUserNameA"));
            EXPECT_EQ(functions[1], fake::FakeAddress("advapi32.dll!RegOpenKeyExA"));
        }
    }
}

}  // namespace
}  // namespace vek
