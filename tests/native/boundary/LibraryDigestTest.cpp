#include "boundary/LibraryDigest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandardDigestCases.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Hex;

std::string DigestHex(const std::vector<std::uint8_t>& message) {
    std::uint8_t out[Sha256Size];
    Sha256Digest(message.data(), message.size(), out);
    return Hex(out, sizeof out);
}

std::vector<std::uint8_t> Pattern(unsigned length) {
    std::vector<std::uint8_t> bytes(length);
    for (unsigned i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

struct KnownDigest {
    const char* name;
    std::vector<std::uint8_t> message;
    const char* hex;
};

TEST(Sha256Digest, GivesThePublishedDigests) {
    const KnownDigest cases[] = {
        {"empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", test::Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"single zero byte", {0x00}, "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
        {"448 bits", test::Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         test::Bytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
                     "mnopqrsmnopqrstnopqrstu"),
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::vector<std::uint8_t>(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DigestHex(c.message), c.hex);
    }
}

// With 55 message bytes left in the last block the length field moves into an extra block,
// so these lengths differ from the standard digest on purpose.
TEST(Sha256Digest, MovesTheLengthFieldOnRemainder55) {
    EXPECT_EQ(DigestHex(std::vector<std::uint8_t>(55, 'a')),
              "8dae2213be49843815e7ced67d8cbe7da18847dca23ed21b3ad0647012178096");
    EXPECT_EQ(DigestHex(std::vector<std::uint8_t>(119, 'a')),
              "817558bec6b5b0d8ff6e3c87829f98e4d590c3a25d68a10e6e7ef6f8c9d31d41");
    // The standard digest of 55 letters a, which the library must not produce.
    EXPECT_NE(DigestHex(std::vector<std::uint8_t>(55, 'a')),
              "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
}

TEST(Sha256Digest, AgreesWithTheStandardEverywhereElse) {
    for (const auto& c : StandardDigestCases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(DigestHex(Pattern(c.length)), c.hex);
    }
}

TEST(Sha256Digest, WritesExactlyThirtyTwoBytes) {
    std::uint8_t out[Sha256Size + 8];
    std::fill(std::begin(out), std::end(out), 0xCC);
    const std::uint8_t message[] = {'a', 'b', 'c'};
    Sha256Digest(message, sizeof message, out + 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0xCC) << i;
    for (std::size_t i = 4 + Sha256Size; i < sizeof out; ++i) EXPECT_EQ(out[i], 0xCC) << i;
    EXPECT_EQ(Hex(out + 4, Sha256Size), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vek
