#pragma once

// The library's exports, in ordinal order: the one list from which the build writes the
// module definitions and import libraries, and which the programs that load the library by
// name (the host program, the timing program, the tests) walk. Each line gives the ordinal,
// the name and the framing; the build reads these lines as they stand, so keep one export
// per line in this form.
#define VEK_EXPORT_TABLE(X)               \
    X(1, GetBindingBios, Binding)         \
    X(2, GetBindingHardDrive, Binding)    \
    X(3, GetBindingMacAddress, Binding)   \
    X(4, GetBindingMotherBoard, Binding)  \
    X(5, GetBindingProcessor, Binding)    \
    X(6, GetBindingUserName, Binding)     \
    X(7, GetBindingVideo, Binding)        \
    X(8, GetBindingWindows, Binding)      \
    X(9, GetDisplayComputerName, Display) \
    X(10, GetDisplayLocalIpV4, Display)   \
    X(11, GetDisplayUserName, Display)

#ifdef __cplusplus

namespace vek {

struct ExportEntry {
    int Ordinal;
    const char* Name;
    bool Binding;  // writes a 32-byte digest; otherwise copies a display value
};

#define VEK_EXPORT_ENTRY(ordinal, name, framing) {ordinal, #name, #framing[0] == 'B'},
inline constexpr ExportEntry ExportTable[] = {VEK_EXPORT_TABLE(VEK_EXPORT_ENTRY)};
#undef VEK_EXPORT_ENTRY

}  // namespace vek

#endif
