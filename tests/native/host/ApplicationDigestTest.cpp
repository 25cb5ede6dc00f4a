// The HMAC-SHA256 that hosts compile in, against RFC 4231's test cases and against Python's
// hmac module at the lengths where the padding and the key's treatment change.

#include "VekApplicationDigest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HmacReferenceCases.h"
#include "fakes/TestBytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Repeated(unsigned char byte, std::size_t count) { return Bytes(count, byte); }

Bytes Text(const std::string& text) { return vek::test::Bytes(text); }

Bytes Pattern(std::size_t length, unsigned seed) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>((i * 7 + seed) & 0xFF);
    return bytes;
}

using vek::test::Hex;

std::string Hmac(const Bytes& key, const Bytes& message) {
    unsigned char out[32];
    EXPECT_EQ(VekHmacSha256(key.data(), key.size(), message.data(), message.size(), out),
              VEK_APPLICATION_DIGEST_WRITTEN);
    return Hex(out, sizeof out);
}

struct RfcCase {
    const char* name;
    Bytes key;
    Bytes message;
    std::string expected;  // test case 5 gives only the first 128 bits
};

TEST(ApplicationDigest, GivesRfc4231sValues) {
    Bytes counting;
    for (unsigned char i = 1; i <= 25; ++i) counting.push_back(i);
    const RfcCase cases[] = {
        {"1", Repeated(0x0b, 20), Text("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2 (a key shorter than the digest)", Text("Jefe"), Text("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", Repeated(0xaa, 20), Repeated(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", counting, Repeated(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"5 (truncated)", Repeated(0x0c, 20), Text("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
        {"6 (a key longer than a block)", Repeated(0xaa, 131),
         Text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7 (key and message longer than a block)", Repeated(0xaa, 131),
         Text("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
              "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const RfcCase& test : cases) {
        EXPECT_EQ(Hmac(test.key, test.message).substr(0, test.expected.size()), test.expected)
            << "test case " << test.name;
    }
}

TEST(ApplicationDigest, AgreesWithPythonsHmacAcrossBlockBoundaries) {
    for (const HmacReferenceCase& reference : HmacReferenceCases) {
        EXPECT_EQ(Hmac(Pattern(reference.keyLength, 5), Pattern(reference.messageLength, 3)), reference.hex)
            << "key of " << reference.keyLength << " bytes, message of " << reference.messageLength;
    }
}

TEST(ApplicationDigest, IsTheHmacOfTheThirtyTwoByteDigest) {
    const Bytes key = Pattern(32, 5), digest = Pattern(32, 3);
    unsigned char out[32];
    ASSERT_EQ(VekApplicationDigest(key.data(), key.size(), digest.data(), out), VEK_APPLICATION_DIGEST_WRITTEN);
    EXPECT_EQ(Hex(out, sizeof out), Hmac(key, digest));
    // A host may derive a stored digest in place.
    Bytes inPlace = digest;
    ASSERT_EQ(VekApplicationDigest(key.data(), key.size(), inPlace.data(), inPlace.data()),
              VEK_APPLICATION_DIGEST_WRITTEN);
    EXPECT_EQ(Hex(inPlace.data(), inPlace.size()), Hex(out, sizeof out));
}

TEST(ApplicationDigest, RefusesNullPointersAndAnEmptyKeyAndWritesNothing) {
    const unsigned char key[4] = {1, 2, 3, 4}, digest[32] = {9};
    struct Case {
        const char* name;
        const unsigned char* key;
        std::size_t keyLength;
        const unsigned char* digest;
        bool nullOut;
    };
    const Case cases[] = {
        {"null key", nullptr, 4, digest, false},
        {"empty key", key, 0, digest, false},
        {"null key of length 0", nullptr, 0, digest, false},
        {"null digest", key, 4, nullptr, false},
        {"null out", key, 4, digest, true},
    };
    for (const Case& test : cases) {
        Bytes out = Repeated(0xA5, 40);
        EXPECT_EQ(VekApplicationDigest(test.key, test.keyLength, test.digest, test.nullOut ? nullptr : out.data()),
                  VEK_APPLICATION_DIGEST_REFUSED)
            << test.name;
        EXPECT_EQ(out, Repeated(0xA5, 40)) << test.name;
    }
    unsigned char out[32];
    EXPECT_EQ(VekHmacSha256(key, sizeof key, nullptr, 1, out), VEK_APPLICATION_DIGEST_REFUSED);
    // An empty message is a message.
    EXPECT_EQ(VekHmacSha256(key, sizeof key, nullptr, 0, out), VEK_APPLICATION_DIGEST_WRITTEN);
}

}  // namespace
