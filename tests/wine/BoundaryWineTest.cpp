// The contract that every export keeps, whatever it collects.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Library.h"

namespace vek::wine {
namespace {

TEST(BoundaryUnderWine, EveryExportIgnoresANullBuffer) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const char* name : ExportNames) {
        SCOPED_TRACE(name);
        Function(name)(nullptr);
    }
    CoUninitialize();
}

TEST(BoundaryUnderWine, EveryExportStaysWithinThe32Bytes) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const char* name : ExportNames) {
        SCOPED_TRACE(name);
        for (std::uint8_t fill : {0x00, 0xFF}) {
            GuardedBuffer buffer(fill);
            Function(name)(buffer.data());
            EXPECT_TRUE(buffer.GuardsIntact(fill));
        }
    }
    CoUninitialize();
}

// Exports whose collectors find nothing yet leave the caller's buffer as it was.
TEST(BoundaryUnderWine, ExportsWithoutAResultLeaveTheBufferUntouched) {
    const char* const pending[] = {
        "GetBindingBios", "GetBindingMotherBoard",
    };
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const char* name : pending) {
        SCOPED_TRACE(name);
        GuardedBuffer buffer(0x6B);
        Function(name)(buffer.data());
        EXPECT_TRUE(buffer.Untouched(0x6B));
    }
    CoUninitialize();
}

}  // namespace
}  // namespace vek::wine
