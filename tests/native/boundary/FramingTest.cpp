#include "boundary/Framing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "boundary/LibraryDigest.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Bytes;
using test::Hex;

// A caller buffer with guard bytes on both sides, to catch any write outside the 32 bytes.
struct GuardedBuffer {
    std::array<std::uint8_t, 8 + CallerBufferSize + 8> bytes;
    explicit GuardedBuffer(std::uint8_t fill) { bytes.fill(fill); }
    CallerBuffer caller() { return CallerBuffer(bytes.data() + 8, CallerBufferSize); }
    std::uint8_t at(std::size_t i) const { return bytes[8 + i]; }
    void ExpectGuardsIntact(std::uint8_t fill) const {
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(bytes[i], fill) << "before the buffer, byte " << i;
            EXPECT_EQ(bytes[8 + CallerBufferSize + i], fill) << "after the buffer, byte " << i;
        }
    }
};

TEST(WriteBindingDigest, WritesTheDigestOfTheWholeSequence) {
    GuardedBuffer buffer(0xAA);
    WriteBindingDigest(Bytes(std::string("ab\0", 3)), buffer.caller());
    EXPECT_EQ(Hex(buffer.caller()), "969caaeb3626c0d5695eefa6aea53305b312b33d505272adc6cb24450650c243");
    buffer.ExpectGuardsIntact(0xAA);
}

TEST(WriteBindingDigest, LeavesTheBufferUntouchedForAnEmptySequence) {
    GuardedBuffer buffer(0x5C);
    WriteBindingDigest({}, buffer.caller());
    for (std::size_t i = 0; i < CallerBufferSize; ++i) EXPECT_EQ(buffer.at(i), 0x5C) << i;
    buffer.ExpectGuardsIntact(0x5C);
}

TEST(WriteDisplayBytes, CopiesTheValueAndTouchesNothingAfterIt) {
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"user name with terminator", std::string("ab\0", 3)},
        {"five-letter computer name", "HOST1"},
        {"exactly 32 bytes", std::string(32, 'x')},
        {"shortest address", "1.2.3.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(0xEE);
        WriteDisplayBytes(Bytes(c.value), buffer.caller());
        for (std::size_t i = 0; i < c.value.size(); ++i)
            EXPECT_EQ(buffer.at(i), static_cast<std::uint8_t>(c.value[i])) << i;
        for (std::size_t i = c.value.size(); i < CallerBufferSize; ++i) EXPECT_EQ(buffer.at(i), 0xEE) << i;
        buffer.ExpectGuardsIntact(0xEE);
    }
}

TEST(WriteDisplayBytes, WritesNothingForAnEmptyValueOrOneLongerThan32Bytes) {
    for (const std::string& value : {std::string(), std::string(33, 'y'), std::string(300, 'z')}) {
        SCOPED_TRACE(value.size());
        GuardedBuffer buffer(0x11);
        WriteDisplayBytes(Bytes(value), buffer.caller());
        for (std::size_t i = 0; i < CallerBufferSize; ++i) EXPECT_EQ(buffer.at(i), 0x11) << i;
        buffer.ExpectGuardsIntact(0x11);
    }
}
}  // namespace
}  // namespace vek
