// The library's outward face: one stdcall function per row of the export table, each its
// collector composed with its framing, and an entry point that does nothing.

#include "VekNativeSupportX32.h"
#include "boundary/ExportCall.h"
#include "collectors/InstallationValues.h"
#include "collectors/NetworkIdentity.h"
#include "collectors/ProcessorSignature.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"

#include <type_traits>

// Every export is declared in the public header as it is defined below: a row of the table
// without its declaration there (the compiler names it undeclared), or with another, fails
// here rather than in a host's build.
using VekExportFunction = void(__stdcall*)(unsigned char*);
#define VEK_CHECK_DECLARATION(ordinal, name, ...)                       \
    static_assert(std::is_same_v<decltype(&::name), VekExportFunction>, \
                  "include/VekNativeSupportX32.h declares " #name " as the export table defines it");
VEK_EXPORT_TABLE(VEK_CHECK_DECLARATION)
#undef VEK_CHECK_DECLARATION

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

#define VEK_DEFINE_EXPORT(ordinal, name, framing, collector, ...) \
    void __stdcall name(unsigned char* buffer) { vek::Run##framing##Export(buffer, vek::Collect##collector); }
VEK_EXPORT_TABLE(VEK_DEFINE_EXPORT)
#undef VEK_DEFINE_EXPORT

}  // extern "C"
