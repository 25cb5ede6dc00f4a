#pragma once

// The version query that both the account values and drive identification make, on the
// Windows side of their seams: GetVersionExA with a zeroed 148-byte OSVERSIONINFOA. A failed
// call leaves every field zero.

#include "support/WindowsHeaders.h"

namespace vek::platform {

static_assert(sizeof(OSVERSIONINFOA) == 148);

inline OSVERSIONINFOA QueryOsVersionInfo() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    return info;
}

}  // namespace vek::platform
