/* A DLL named like a system DLL, planted beside a host: it announces that it was loaded in
   the process's environment and does nothing else. */

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("VEK_PLANTED_DLL", "loaded");
    return TRUE;
}
