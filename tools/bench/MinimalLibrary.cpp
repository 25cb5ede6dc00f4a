// The floor of the cold-start benchmark: a DLL built with the same toolchain, C++ runtime,
// thread model, start-up code and flags as the library, with one trivial export.

#include "support/WindowsHeaders.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

__declspec(dllexport) void __stdcall VekMinimalExport(unsigned char* buffer) {
    if (buffer != nullptr) buffer[0] = 0;
}

}  // extern "C"
