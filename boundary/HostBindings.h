#pragma once

// The match decision that hosts compile in (include/VekMatchPolicy.h) names each binding by
// its index, a VekBinding; the report and the tests name it by its export. This is the one
// list of the two side by side, and it is checked against the export table when it compiles:
// a binding row added to the table without its VekBinding and its line here (or either of
// those without the row) fails the build here.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "include/VekMatchPolicy.h"
#include "support/ExportTable.h"

namespace vek {

struct HostBinding {
    VekBinding Binding;
    std::string_view Export;
};

// In the order of the binding indices. A new binding export takes the next VEK_BINDING_
// constant (before VEK_BINDING_COUNT) and the next line here; none is ever renumbered.
inline constexpr HostBinding HostBindings[] = {
    {VEK_BINDING_BIOS, "GetBindingBios"},
    {VEK_BINDING_HARD_DRIVE, "GetBindingHardDrive"},
    {VEK_BINDING_MAC_ADDRESS, "GetBindingMacAddress"},
    {VEK_BINDING_MOTHER_BOARD, "GetBindingMotherBoard"},
    {VEK_BINDING_PROCESSOR, "GetBindingProcessor"},
    {VEK_BINDING_USER_NAME, "GetBindingUserName"},
    {VEK_BINDING_VIDEO, "GetBindingVideo"},
    {VEK_BINDING_WINDOWS, "GetBindingWindows"},
};

constexpr bool EachVekBindingIsItsExportsIndex() {
    for (std::size_t i = 0; i < std::size(HostBindings); ++i) {
        const int index = static_cast<int>(i);
        if (HostBindings[i].Binding != index || BindingIndex(HostBindings[i].Export) != index) return false;
    }
    return true;
}
static_assert(VEK_BINDING_COUNT == BindingCount,
              "include/VekMatchPolicy.h: one VekBinding for each binding row of support/ExportTable.h");
static_assert(std::size(HostBindings) == BindingCount,
              "boundary/HostBindings.h: one line for each binding row of support/ExportTable.h");
static_assert(EachVekBindingIsItsExportsIndex(),
              "boundary/HostBindings.h: each VekBinding is the binding index of its export");

}  // namespace vek
