#pragma once

// Binding of system DLLs at run time, so that loading this library loads no DLL but the
// kernel's: each of the others is loaded when a collector first needs it.

#include <cstddef>
#include <span>

#include "support/SystemLibraryPlatform.h"

namespace vek {

// Loads the system DLL fileName (a plain file name) from the system directory only, never
// through the search path, so that a DLL of that name planted beside the host is never
// picked up; then finds every named function in it. Where LOAD_LIBRARY_SEARCH_SYSTEM32 is
// unknown (Windows before 8 without its update refuses the flag as an invalid parameter) the
// DLL is loaded by its full path under the system directory instead. All or none: true when
// every address is in functions; on false nothing in functions may be used. A DLL once
// loaded stays loaded, also when one of its functions is missing. Allocates nothing.
bool BindSystemLibrary(const char* fileName, std::span<const char* const> functionNames,
                       std::span<platform::SystemFunction> functions);

}  // namespace vek
