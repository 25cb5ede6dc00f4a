/* A host built the way a Visual Studio project builds one: the MSVC ABI, the public header
 * included as such a project includes it, and the import library named in the source. It
 * calls every export through the import library and again through GetProcAddress, into
 * buffers filled alike, and fails unless each pair of results is equal.
 *
 * It runs without a C runtime, so it has its own entry point and declares the few system
 * functions it calls, as the SDK declares them (stdcall on x86; x64 and ARM64 have one
 * convention each). */
#include "VekNativeSupportX32.h"
#include "support/ExportTable.h"

#if defined(_M_ARM64)
#define LIBRARY_NAME "VekNativeSupportA64"
#elif defined(_WIN64)
#define LIBRARY_NAME "VekNativeSupportX64"
#else
#define LIBRARY_NAME "VekNativeSupportX32"
#endif
#pragma comment(lib, LIBRARY_NAME ".lib")

typedef void(__stdcall* VekExport)(unsigned char* buffer);

void* __stdcall LoadLibraryA(const char* name);
void* __stdcall GetProcAddress(void* module, const char* name);
void* __stdcall GetStdHandle(unsigned long which);
int __stdcall WriteFile(void* file, const void* data, unsigned long size, unsigned long* written, void* overlapped);
void __stdcall ExitProcess(unsigned int code);
long __stdcall CoInitializeEx(void* reserved, unsigned long model);

#define STD_OUTPUT_HANDLE ((unsigned long)-11)
#define COINIT_APARTMENTTHREADED 2
#define PATTERN 0xA5

struct LinkedExport {
    const char* Name;
    VekExport Linked; /* bound by the linker through the import library */
};

#define VEK_LINKED_EXPORT(ordinal, name, ...) {#name, name},
static const struct LinkedExport Exports[] = {VEK_EXPORT_TABLE(VEK_LINKED_EXPORT)};
#undef VEK_LINKED_EXPORT

static void Say(const char* text) {
    unsigned long length = 0, written = 0;
    while (text[length] != 0) ++length;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, 0);
}

static void Fill(unsigned char* buffer) {
    for (int i = 0; i < 32; ++i) buffer[i] = PATTERN;
}

static int Written(const unsigned char* buffer) {
    for (int i = 0; i < 32; ++i)
        if (buffer[i] != PATTERN) return 1;
    return 0;
}

static int Equal(const unsigned char* left, const unsigned char* right) {
    for (int i = 0; i < 32; ++i)
        if (left[i] != right[i]) return 0;
    return 1;
}

void HostMain(void) {
    unsigned int failures = 0;
    /* The WMI exports write nothing on a thread without COM. */
    CoInitializeEx(0, COINIT_APARTMENTTHREADED);
    void* library = LoadLibraryA(LIBRARY_NAME ".dll");
    if (library == 0) {
        Say(LIBRARY_NAME ".dll did not load\r\n");
        ExitProcess(1);
    }
    for (unsigned int i = 0; i < sizeof Exports / sizeof Exports[0]; ++i) {
        const struct LinkedExport* entry = &Exports[i];
        VekExport found = (VekExport)GetProcAddress(library, entry->Name);
        Say(entry->Name);
        if (found == 0) {
            Say(": not found by GetProcAddress\r\n");
            ++failures;
            continue;
        }
        unsigned char linked[32], loaded[32];
        Fill(linked);
        Fill(loaded);
        entry->Linked(linked);
        found(loaded);
        if (!Equal(linked, loaded)) {
            Say(": the import library's call and GetProcAddress's differ\r\n");
            ++failures;
        } else {
            Say(Written(linked) ? ": equal, written\r\n" : ": equal, nothing written\r\n");
        }
    }
    Say(failures == 0 ? "every export agrees through the import library\r\n" : "FAILED\r\n");
    ExitProcess(failures == 0 ? 0 : 1);
}
