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

const std::string StandardDirectory = "C:\\windows\\system32";
const Load ByName = {"advapi32.dll", LoadSearchSystem32};
const Load ByPath = {"*", LoadWithAlteredSearchPath};  // "*": the directory, a separator and the file name

// What the loader holds and does; by default it knows the flag and has both functions.
struct BindCase {
    const char* name;
    bool searchFlagKnown = true;
    std::string directory = StandardDirectory;
    bool directoryReadable = true;
    std::set<std::string> libraries = {"advapi32.dll"};
    std::set<std::string> functions = {"advapi32.dll!GetUserNameA", "advapi32.dll!RegOpenKeyExA"};
    bool bound = true;
    std::vector<Load> loads = {ByName};
    std::vector<std::string> lookups = {"advapi32.dll!GetUserNameA", "advapi32.dll!RegOpenKeyExA"};
};

TEST(BindSystemLibraryTest, LoadsFromTheSystemDirectoryOnlyAndBindsAllOrNone) {
    const BindCase cases[] = {
        {.name = "the flag known: by name, searched in the system directory"},
        {.name = "the flag refused: by full path under the system directory",
         .searchFlagKnown = false,
         .loads = {ByName, ByPath}},
        {.name = "a DLL that is not there, the flag known: no second try",
         .libraries = {},
         .bound = false,
         .lookups = {}},
        {.name = "a DLL that is not there, the flag refused",
         .searchFlagKnown = false,
         .libraries = {},
         .bound = false,
         .loads = {ByName, ByPath},
         .lookups = {}},
        {.name = "the flag refused and no system directory",
         .searchFlagKnown = false,
         .directoryReadable = false,
         .bound = false,
         .lookups = {}},
        {.name = "the flag refused and a full path that exactly fits",
         .searchFlagKnown = false,
         .directory = DirectoryForPathSize(260),
         .loads = {ByName, ByPath}},
        {.name = "the flag refused and a full path one byte too long",
         .searchFlagKnown = false,
         .directory = DirectoryForPathSize(261),
         .bound = false,
         .lookups = {}},
        {.name = "a function missing: none bound", .functions = {"advapi32.dll!GetUserNameA"}, .bound = false},
        {.name = "the first function missing: the search ends there",
         .functions = {"advapi32.dll!RegOpenKeyExA"},
         .bound = false,
         .lookups = {"advapi32.dll!GetUserNameA"}},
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
