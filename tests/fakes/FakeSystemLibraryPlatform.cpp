#include "fakes/FakeSystemLibraryPlatform.h"

#include <cstring>
#include <functional>
#include <iterator>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {

SystemLibraryPlatform state;

constexpr std::uint32_t ErrorModuleNotFound = 126;

// Modules are 1 + the DLL's position in the set; the set does not change during a test.
platform::LibraryModule ModuleOf(const std::string& fileName) {
    const auto found = state.libraries.find(fileName);
    if (found == state.libraries.end()) return platform::NoLibraryModule;
    return static_cast<platform::LibraryModule>(1 + std::distance(state.libraries.begin(), found));
}

std::string FileOf(platform::LibraryModule module) {
    auto it = state.libraries.begin();
    std::advance(it, module - 1);
    return *it;
}

}  // namespace

SystemLibraryPlatform& SystemLibraries() { return state; }
void ResetSystemLibraries() { state = SystemLibraryPlatform(); }

platform::SystemFunction FakeAddress(const std::string& qualifiedName) {
    // Never called: only compared.
    return reinterpret_cast<platform::SystemFunction>(0x10000 + (std::hash<std::string>()(qualifiedName) & 0xFFFF0));
}

}  // namespace vek::fake

namespace vek::platform {

using fake::SystemLibraries;

LibraryModule LoadSystemLibrary(const char* fileName, std::uint32_t flags, std::uint32_t* error) {
    fake::FakeCall call;
    auto& s = SystemLibraries();
    s.loads.push_back({fileName, flags});
    LibraryModule module = NoLibraryModule;
    if (call.Fails("LoadLibraryExA", fileName)) {
        *error = fake::ErrorModuleNotFound;
        return NoLibraryModule;
    }
    if (flags == LoadSearchSystem32) {
        if (!s.searchFlagKnown) {
            *error = ErrorInvalidParameter;
            return NoLibraryModule;
        }
        module = fake::ModuleOf(fileName);
    } else if (flags == LoadWithAlteredSearchPath) {
        // Only a full path into the system directory finds a system DLL.
        const std::string prefix = s.systemDirectory + "\\";
        const std::string path = fileName;
        if (path.starts_with(prefix)) module = fake::ModuleOf(path.substr(prefix.size()));
    }
    // Anything else would search the host's folder first: the fake finds nothing there.
    if (module == NoLibraryModule) *error = fake::ErrorModuleNotFound;
    return module;
}

std::uint32_t ReadSystemDirectory(char* buffer, std::uint32_t size) {
    fake::FakeCall call;
    auto& s = SystemLibraries();
    if (call.Fails("GetSystemDirectoryA") || !s.directoryReadable) return 0;
    const auto length = static_cast<std::uint32_t>(s.systemDirectory.size());
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, s.systemDirectory.c_str(), length + 1);
    return length;
}

SystemFunction FindSystemFunction(LibraryModule module, const char* name) {
    fake::FakeCall call;
    auto& s = SystemLibraries();
    const std::string qualified = fake::FileOf(module) + "!" + name;
    s.lookups.push_back(qualified);
    if (call.Fails("GetProcAddress", qualified)) return nullptr;
    return s.functions.contains(qualified) ? fake::FakeAddress(qualified) : nullptr;
}

}  // namespace vek::platform
