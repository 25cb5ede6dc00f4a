#pragma once

// The DLL's exports in ordinal order, for the programs that load it by name: the host
// program, the timing program and the Wine tests.

namespace vek {

struct ExportEntry {
    const char* Name;
    bool Binding;  // writes a 32-byte digest; otherwise copies a display value
};

inline constexpr ExportEntry ExportTable[] = {
    {"GetBindingBios", true},         {"GetBindingHardDrive", true},  {"GetBindingMacAddress", true},
    {"GetBindingMotherBoard", true},  {"GetBindingProcessor", true},  {"GetBindingUserName", true},
    {"GetBindingVideo", true},        {"GetBindingWindows", true},    {"GetDisplayComputerName", false},
    {"GetDisplayLocalIpV4", false},   {"GetDisplayUserName", false},
};

}  // namespace vek
