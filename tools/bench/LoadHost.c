/* The host of the cold-start benchmark: a console program that imports KERNEL32 and the C
   runtime only. Loads one DLL with LoadLibraryA and, when an export is named, calls it once
   with a 32-byte buffer; prints the microseconds of both as "load <us> call <us>". With
   "com" after the export it first initialises COM on its thread, loading COM itself before
   the timing starts, as a host of the WMI exports must.
   Usage: VekLoadHost.exe DLL [EXPORT [com]] */

#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef void(__stdcall* Export)(unsigned char*);
typedef HRESULT(__stdcall* InitializeCom)(void*, DWORD);

static double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1e6 * (double)(to.QuadPart - from.QuadPart) / (double)frequency.QuadPart;
}

int main(int argc, char** argv) {
    LARGE_INTEGER frequency, start, loaded, called;
    HMODULE library;
    unsigned char buffer[32];
    if (argc < 2) {
        fprintf(stderr, "usage: VekLoadHost.exe DLL [EXPORT [com]]\n");
        return 2;
    }
    if (argc > 3 && strcmp(argv[3], "com") == 0) {
        HMODULE com = LoadLibraryA("ole32.dll");
        InitializeCom initialize = com ? (InitializeCom)(void*)GetProcAddress(com, "CoInitializeEx") : NULL;
        if (initialize == NULL || FAILED(initialize(NULL, COINIT_MULTITHREADED))) {
            fprintf(stderr, "cannot initialise COM\n");
            return 1;
        }
    }
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    library = LoadLibraryA(argv[1]);
    QueryPerformanceCounter(&loaded);
    if (library == NULL) {
        fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    called = loaded;
    if (argc > 2) {
        Export function = (Export)(void*)GetProcAddress(library, argv[2]);
        if (function == NULL) {
            fprintf(stderr, "%s has no export %s\n", argv[1], argv[2]);
            return 1;
        }
        memset(buffer, 0, sizeof buffer);
        function(buffer);
        QueryPerformanceCounter(&called);
    }
    printf("load %.1f call %.1f\n", Microseconds(start, loaded, frequency), Microseconds(loaded, called, frequency));
    return 0;
}
