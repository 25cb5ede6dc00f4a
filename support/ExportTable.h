#pragma once

// The library's exports, in ordinal order, with every fact the code asks about them. It is
// the one list: the build writes the module definitions and import libraries from it, the
// exports are defined from it, and the report, the programs that load the library by name
// and the tests walk it. The build reads these lines as they stand, so keep one export per
// line in this form.
//
// The table only grows at its end. Hosts call the exports by ordinal and keep the binding
// digests by binding index (a host's VekBinding, include/VekMatchPolicy.h: the place among
// the binding rows), so a new export takes the next ordinal, whatever its name, and no row
// is ever moved, renumbered or removed. What else a new export needs: docs/new-export.md.
//
// A row: ordinal, name, framing (Binding writes a digest, Display copies a value), the
// collector that feeds it (Collect<collector> in collectors/ or drive/), the noun the
// report's explanations use, whether its collector needs the caller's COM apartment, whether
// a call is slow (WMI, drive queries, sockets), whether the report flags its whole value as
// one text, whether it writes even when its collector finds nothing, the system DLLs its
// collector binds on first use, the WMI class its collector queries (none for the others),
// and, for a binding whose value names a model rather than a machine, why many machines share
// its digest.
//
// clang-format off
#define VEK_EXPORT_TABLE(X)                                                                                                                         \
    X(1, GetBindingBios, Binding, BiosProperties, "BIOS properties", Com, Slow, NoValueFlags, WhenFound, "ole32.dll oleaut32.dll", "Win32_BIOS", "") \
    X(2, GetBindingHardDrive, Binding, DriveSerial, "drive serial", NoCom, Slow, FlagsValue, WhenFound, "", "", "") \
    X(3, GetBindingMacAddress, Binding, AdapterWords, "adapter words", NoCom, Quick, NoValueFlags, WhenFound, "iphlpapi.dll", "", "") \
    X(4, GetBindingMotherBoard, Binding, BaseBoardProperties, "baseboard properties", Com, Slow, NoValueFlags, WhenFound, "ole32.dll oleaut32.dll", "Win32_BaseBoard", "") \
    X(5, GetBindingProcessor, Binding, ProcessorSignature, "processor signature", NoCom, Quick, NoValueFlags, WhenFound, "", "", "names a processor model: every machine with this processor gives it") \
    X(6, GetBindingUserName, Binding, UserName, "user name", NoCom, Quick, NoValueFlags, WhenFound, "advapi32.dll", "", "") \
    X(7, GetBindingVideo, Binding, DisplayAdapterId, "display adapter id", NoCom, Quick, FlagsValue, WhenFound, "user32.dll", "", "names a display adapter model: every machine with this adapter gives it") \
    X(8, GetBindingWindows, Binding, ProductId, "Windows product id", NoCom, Quick, FlagsValue, Always, "advapi32.dll", "", "") \
    X(9, GetDisplayComputerName, Display, ComputerName, "computer name", NoCom, Quick, NoValueFlags, WhenFound, "", "", "") \
    X(10, GetDisplayLocalIpV4, Display, LocalIpV4, "local IPv4 address", NoCom, Slow, NoValueFlags, WhenFound, "ws2_32.dll", "", "") \
    X(11, GetDisplayUserName, Display, UserName, "user name", NoCom, Quick, NoValueFlags, WhenFound, "advapi32.dll", "", "")
// clang-format on

#ifdef __cplusplus

#include <array>
#include <cstddef>
#include <string_view>

namespace vek {

// The collectors that feed the exports, Collect<name> each; two exports share the user
// name's. A new collector has its name here and its case in the report's collection.
enum class ExportCollector {
    BiosProperties,
    DriveSerial,
    AdapterWords,
    BaseBoardProperties,
    ProcessorSignature,
    UserName,
    DisplayAdapterId,
    ProductId,
    ComputerName,
    LocalIpV4,
};

struct ExportEntry {
    int Ordinal = 0;
    const char* Name = "";
    bool Binding = false;  // writes a 32-byte digest; otherwise copies a display value
    ExportCollector Collector{};
    const char* Noun = "value";    // what the explanations call its value: "drive serial"
    bool UsesCom = false;          // its collector runs on the calling thread's COM apartment (WMI)
    bool Slow = false;             // a call takes milliseconds, not microseconds
    bool FlagsWholeValue = false;  // its value is one text that a person can judge on its own
    bool AlwaysWrites = false;     // writes the digest of its empty value when nothing is found
    const char* SystemDlls = "";   // the system DLLs its collector binds, separated by spaces
    const char* WmiClass = "";     // the WMI class its collector queries: "Win32_BIOS"
    const char* NamesModel = "";   // why machines of one model share it; empty for a machine's own
};

namespace export_table {
inline constexpr bool Binding = true, Display = false;
inline constexpr bool Com = true, NoCom = false;
inline constexpr bool Slow = true, Quick = false;
inline constexpr bool FlagsValue = true, NoValueFlags = false;
inline constexpr bool Always = true, WhenFound = false;
}  // namespace export_table

#define VEK_EXPORT_ENTRY(ordinal, name, framing, collector, noun, com, cost, judged, writes, dlls, wmi, model) \
    {ordinal,                                                                                      \
     #name,                                                                                        \
     export_table::framing,                                                                        \
     ExportCollector::collector,                                                                   \
     noun,                                                                                         \
     export_table::com,                                                                            \
     export_table::cost,                                                                           \
     export_table::judged,                                                                         \
     export_table::writes,                                                                         \
     dlls,                                                                                         \
     wmi,                                                                                          \
     model},
inline constexpr ExportEntry ExportTable[] = {VEK_EXPORT_TABLE(VEK_EXPORT_ENTRY)};
#undef VEK_EXPORT_ENTRY

// The row of the export of that name; nothing for a name the library does not export.
constexpr const ExportEntry* FindExport(std::string_view name) {
    for (const ExportEntry& entry : ExportTable) {
        if (name == entry.Name) return &entry;
    }
    return nullptr;
}

// The ordinals run 1, 2, 3... in the table's order (the build refuses a table where they do
// not, naming the row).
constexpr bool OrdinalsRunInOrder() {
    for (std::size_t i = 0; i < std::size(ExportTable); ++i) {
        if (ExportTable[i].Ordinal != static_cast<int>(i) + 1) return false;
    }
    return true;
}
static_assert(OrdinalsRunInOrder(), "the export table's ordinals run 1, 2, 3... in its order");

// The binding exports in ordinal order: a binding's index is its place here, which is what a
// host's VekBinding names and how it keeps the digests. Fixed as the ordinals are.
inline constexpr std::size_t BindingCount = [] {
    std::size_t count = 0;
    for (const ExportEntry& entry : ExportTable) count += entry.Binding ? 1 : 0;
    return count;
}();
inline constexpr std::array<const ExportEntry*, BindingCount> BindingExports = [] {
    std::array<const ExportEntry*, BindingCount> bindings{};
    std::size_t index = 0;
    for (const ExportEntry& entry : ExportTable) {
        if (entry.Binding) bindings[index++] = &entry;
    }
    return bindings;
}();

// The binding index of the export of that name; -1 for a display export or a name the
// library does not export.
constexpr int BindingIndex(std::string_view name) {
    for (std::size_t i = 0; i < BindingCount; ++i) {
        if (name == BindingExports[i]->Name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vek

#endif
