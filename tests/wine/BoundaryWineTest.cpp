// The contract that every export keeps, whatever it collects.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Library.h"

namespace vek::wine {
namespace {

// A null buffer is returned from at once: the call neither crashes nor leaves anything
// behind, so the export's next call into a guarded buffer writes within its 32 bytes exactly
// what the call before the null one wrote.
TEST(BoundaryUnderWine, EveryExportIgnoresANullBuffer) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const ExportEntry& entry : ExportTable) {
        SCOPED_TRACE(entry.Name);
        GuardedBuffer before(0x5A), after(0x5A);
        Function(entry.Name)(before.data());
        Function(entry.Name)(nullptr);
        Function(entry.Name)(after.data());
        EXPECT_TRUE(before.GuardsIntact(0x5A));
        EXPECT_TRUE(after.GuardsIntact(0x5A));
        EXPECT_EQ(Hex(after.contents()), Hex(before.contents()));
    }
    CoUninitialize();
}

TEST(BoundaryUnderWine, EveryExportStaysWithinThe32Bytes) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const ExportEntry& entry : ExportTable) {
        const char* name = entry.Name;
        SCOPED_TRACE(name);
        for (std::uint8_t fill : {0x00, 0xFF}) {
            GuardedBuffer buffer(fill);
            Function(name)(buffer.data());
            EXPECT_TRUE(buffer.GuardsIntact(fill));
        }
    }
    CoUninitialize();
}

}  // namespace
}  // namespace vek::wine
