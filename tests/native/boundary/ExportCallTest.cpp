#include "boundary/ExportCall.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <stdexcept>

#include "fakes/TestBytes.h"

namespace vek {
namespace {

AttributeBytes Abc() { return test::Bytes("abc"); }
AttributeBytes Nothing() { return {}; }
AttributeBytes OutOfMemory() { throw std::bad_alloc(); }
AttributeBytes Fails() { throw std::runtime_error("platform fault"); }
AttributeBytes TooLong() { return AttributeBytes(33, 'q'); }

using Runner = void (*)(std::uint8_t*, Collector);

TEST(ExportCall, BindingWritesTheDigestAndDisplayTheValue) {
    std::array<std::uint8_t, 32> buffer;
    buffer.fill(0x77);
    RunBindingExport(buffer.data(), Abc);
    EXPECT_EQ(test::Hex(buffer), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    buffer.fill(0x77);
    RunDisplayExport(buffer.data(), Abc);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(buffer[2], 'c');
    EXPECT_EQ(buffer[3], 0x77);
}

TEST(ExportCall, FailuresLeaveTheBufferUntouchedAndEscapeNothing) {
    const struct {
        const char* name;
        Runner run;
        Collector collect;
    } cases[] = {
        {"binding, nothing found", RunBindingExport, Nothing},
        {"binding, out of memory", RunBindingExport, OutOfMemory},
        {"binding, other exception", RunBindingExport, Fails},
        {"display, nothing found", RunDisplayExport, Nothing},
        {"display, out of memory", RunDisplayExport, OutOfMemory},
        {"display, other exception", RunDisplayExport, Fails},
        {"display, longer than the buffer", RunDisplayExport, TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 32> buffer;
        buffer.fill(0x3D);
        c.run(buffer.data(), c.collect);
        for (std::uint8_t b : buffer) EXPECT_EQ(b, 0x3D);
    }
}

int collections = 0;
AttributeBytes CountedAbc() {
    ++collections;
    return Abc();
}

TEST(ExportCall, ANullBufferIsNeverWritten) {
    collections = 0;
    RunBindingExport(nullptr, CountedAbc);
    RunDisplayExport(nullptr, CountedAbc);
    // Nothing would be written, so nothing is collected either.
    EXPECT_EQ(collections, 0);
}

}  // namespace
}  // namespace vek
