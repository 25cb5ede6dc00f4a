#pragma once

#include "support/WindowsHeaders.h"

namespace vek::wine {

// The platform identifier that the version query reports to this program: Wine's version
// setting for the program decides it.
inline DWORD PlatformId() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    return info.dwPlatformId;
}

}  // namespace vek::wine
