#include "support/SystemLibrary.h"

#include <cstring>

namespace vek {
namespace {

using platform::LibraryModule;
using platform::NoLibraryModule;

// The system directory, a separator and the file name, with the terminator, in path; false
// when the directory cannot be read or the whole does not fit a Windows path.
bool SystemPath(const char* fileName, char (&path)[platform::LongestPath]) {
    const std::uint32_t directoryLength = platform::ReadSystemDirectory(path, sizeof path);
    if (directoryLength == 0 || directoryLength >= sizeof path) return false;
    const std::size_t nameLength = std::strlen(fileName);
    if (directoryLength + 1 + nameLength + 1 > sizeof path) return false;
    path[directoryLength] = '\\';
    std::memcpy(path + directoryLength + 1, fileName, nameLength + 1);
    return true;
}

LibraryModule LoadFromSystemDirectory(const char* fileName) {
    std::uint32_t error = 0;
    const LibraryModule module = platform::LoadSystemLibrary(fileName, platform::LoadSearchSystem32, &error);
    if (module != NoLibraryModule || error != platform::ErrorInvalidParameter) return module;

    // The flag is unknown here. A full path loads that very file, and the altered search
    // path makes the DLL's own imports resolve from its directory rather than the host's.
    char path[platform::LongestPath];
    if (!SystemPath(fileName, path)) return NoLibraryModule;
    return platform::LoadSystemLibrary(path, platform::LoadWithAlteredSearchPath, &error);
}

}  // namespace

bool BindSystemLibrary(const char* fileName, std::span<const char* const> functionNames,
                       std::span<platform::SystemFunction> functions) {
    if (functions.size() != functionNames.size()) return false;
    const LibraryModule module = LoadFromSystemDirectory(fileName);
    if (module == NoLibraryModule) return false;
    for (std::size_t i = 0; i < functionNames.size(); ++i) {
        functions[i] = platform::FindSystemFunction(module, functionNames[i]);
        if (functions[i] == nullptr) return false;
    }
    return true;
}

}  // namespace vek
