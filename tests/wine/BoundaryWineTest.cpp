// The contract that every export keeps, whatever it collects.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Library.h"

namespace vek::wine {
namespace {

TEST(BoundaryUnderWine, EveryExportIgnoresANullBuffer) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const ExportEntry& entry : ExportTable) {
        SCOPED_TRACE(entry.Name);
        Function(entry.Name)(nullptr);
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
