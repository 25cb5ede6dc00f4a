#include "drive/DescriptorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "drive/DriveSerialOffers.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using namespace std::string_literals;

using Reply = std::array<std::uint8_t, DescriptorReplySize>;
using Candidate = std::array<std::uint8_t, DescriptorCandidateSize>;

constexpr std::int32_t TextOffset = 120;

std::string Repeat(const std::string& piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// A zero-filled reply with `text` at `offset`; the zero of the area ends it.
Reply ReplyWith(const std::string& text, std::size_t offset = TextOffset) {
    Reply reply{};
    std::copy(text.begin(), text.end(), reply.begin() + static_cast<std::ptrdiff_t>(offset));
    return reply;
}

Candidate Decode(const Reply& reply, std::int32_t offset = TextOffset) {
    Candidate out{};
    DecodeDescriptorText(reply, offset, out);
    return out;
}

std::string Text(const std::uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

bool AllZeroFrom(const Candidate& out, std::size_t from) {
    return std::all_of(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                       [](std::uint8_t b) { return b == 0; });
}

// Each case gives the candidate's leading bytes exactly, the terminator and what stays
// behind it included; every later byte must still be zero.
TEST(DecodeDescriptorText, FollowsTheStepsToTheByte) {
    const struct {
        const char* name;
        std::string text;
        std::string leading;
    } cases[] = {
        {"hexadecimal text with spaces around it: decoded, swapped, trimmed", "2020414220", "BA\0A\0 "s},
        {"hexadecimal pair", "4142", "BA"},
        {"odd length leaves the last character behind", "3132333435",
         "2143\0"
         "5"s},
        {"digits of either case", "4a4B", "KJ"},
        {"unpaired digit dropped", "414", "\0A"s},
        {"plain, x is no digit", "XY-12Z", "YX1-Z2"},
        {"plain, 0xAB is not printable", "AB-CD", "BAC-\0D"s},
        {"plain, a space is digit 0 and 03 is not printable", "31 32",
         "133\0\0"
         "2"s},
        {"four spaces decode to zero bytes", "    ", ""},
        {"four hexadecimal spaces stay untrimmed", "20202020", "    "},
        {"plain, inner white space kept", " Q7 ", "Q  7"},
        {"plain stops at once on 0x01",
         "\x01"
         "AB",
         ""},
        {"plain stops at the tab, the copy stays", "AB\tCD", "\0B"s},
        {"bytes above 0x7E are not printable", "AB\xC1", "\0B"s},
        {"trimmed at both ends", "  XY  ", "YX\0X  "s},
        {"an empty text", "", ""},
        {"three spaces, a hyphen and A to P", "   -ABCDEFGHIJKLMNOP", "- BADCFEHGJILKNMPO\0O"s},
        {"a hyphen and A to P", "-ABCDEFGHIJKLMNOP", "A-CBEDGFIHKJMLON\0P"s},
        {"zero pairs before eighteen letters", "0000" + Repeat("41", 18), "\0\0"s + std::string(18, 'A')},
        // The hexadecimal pass shifts before it checks the digit, so the failed pair stays
        // behind as 0x50; the plain pass stops on the tab at once.
        {"a failed digit leaves its shifted byte", "\t\t" + Repeat("41", 18) + "5x",
         "\0"s + std::string(18, 'A') + "P"},
        {"a failed pair stays whole", "\t\t" + Repeat("41", 18) + "7f", "\0"s + std::string(18, 'A') + "\x7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Candidate out = Decode(ReplyWith(c.text));
        EXPECT_EQ(test::Hex(out.data(), c.leading.size()),
                  test::Hex(reinterpret_cast<const std::uint8_t*>(c.leading.data()), c.leading.size()));
        EXPECT_TRUE(AllZeroFrom(out, c.leading.size())) << test::Hex(out.data(), 40);
    }
}

TEST(DecodeDescriptorText, AnOffsetOfZeroOrBelowOnlyClearsByte0) {
    const Reply reply = ReplyWith("4142", 0);
    for (std::int32_t offset : {0, -1, -120, INT32_MIN}) {
        SCOPED_TRACE(offset);
        Candidate out;
        out.fill(0x5A);
        const auto result = DecodeDescriptorText(reply, offset, out);
        EXPECT_EQ(result.data(), out.data());
        EXPECT_EQ(out[0], 0);
        EXPECT_TRUE(std::all_of(out.begin() + 1, out.end(), [](std::uint8_t b) { return b == 0x5A; }));
    }
}

// What the candidate's 1000 bytes and the reply's 10000 bytes cannot hold gives an empty text
// and a candidate that is all zero, whatever was written into it before.
TEST(DecodeDescriptorText, WhatDoesNotFitIsRefusedWhole) {
    Reply filled;
    filled.fill('A');
    Reply endsAtTheLastByte = ReplyWith(std::string(10, 'Q'), DescriptorReplySize - 10);
    const struct {
        const char* name;
        Reply reply;
        std::int32_t offset;
    } cases[] = {
        {"offset at the end", ReplyWith("4142"), static_cast<std::int32_t>(DescriptorReplySize)},
        {"offset far past the end", ReplyWith("4142"), INT32_MAX},
        {"no zero byte in the reply", filled, 24},
        {"no zero byte before the end", endsAtTheLastByte, static_cast<std::int32_t>(DescriptorReplySize - 10)},
        {"1000 plain characters", ReplyWith(std::string(1000, 'X')), TextOffset},
        {"1000 hexadecimal pairs", ReplyWith(Repeat("58", 1000)), TextOffset},
        // The hexadecimal pass runs out of room before it fails on the x.
        {"1000 pairs, then no digit", ReplyWith(Repeat("3\t", 1000) + "x"), TextOffset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Candidate out;
        out.fill(0x5A);
        DecodeDescriptorText(c.reply, c.offset, out);
        EXPECT_TRUE(AllZeroFrom(out, 0)) << test::Hex(out.data(), 40);
    }
}

TEST(DecodeDescriptorText, TheLongestTextsThatFitAreDecoded) {
    const struct {
        const char* name;
        std::string text;
        std::size_t length;     // of the result
        std::uint8_t lastByte;  // out[999]
    } cases[] = {
        // 999 characters: the odd pair swap moves the last one behind the terminator.
        {"999 plain characters", std::string(999, 'X'), 998, 'X'},
        {"999 hexadecimal pairs", Repeat("58", 999), 998, 'X'},
        {"999 pairs and an unpaired digit", Repeat("58", 999) + "5", 998, 'X'},
        {"998 plain characters", std::string(998, 'X'), 998, 0},
        // The copy fills the candidate exactly before the tab stops it: an empty text.
        {"1000 printable bytes and a tab", std::string(1000, 'X') + "\t", 0, 'X'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Candidate out = Decode(ReplyWith(c.text));
        EXPECT_EQ(Text(out.data()), std::string(c.length, 'X'));
        EXPECT_EQ(out[999], c.lastByte);
    }
}

TEST(DecodeDescriptorText, ATextMayEndAtTheReplysLastByte) {
    const Reply reply = ReplyWith("4142", DescriptorReplySize - 5);
    EXPECT_EQ(Text(Decode(reply, static_cast<std::int32_t>(DescriptorReplySize - 5)).data()), "BA");
    EXPECT_EQ(Text(Decode(ReplyWith(""), static_cast<std::int32_t>(DescriptorReplySize - 1)).data()), "");
}

// What the decoding leaves behind its terminator decides what the acceptance rule takes.
TEST(DecodeDescriptorText, TheAcceptanceRuleReadsWhatStaysBehind) {
    const struct {
        const char* name;
        std::string text;
        bool accepted;
        std::string taken;
    } cases[] = {
        {"a hyphen first, accepted by the letter O at byte 19", "   -ABCDEFGHIJKLMNOP", true, "- BADCFEHGJILKNMPO"},
        {"an empty text taken by the letter A at byte 19", "0000" + Repeat("41", 18), true, ""},
        {"a hyphen first and byte 19 zero", "A-BC", false, ""},
        {"nothing but white space", "20202020", false, ""},
        {"an empty text", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Candidate out = Decode(ReplyWith(c.text));
        std::array<std::uint8_t, DriveSerialBufferSize> target{};
        EXPECT_EQ(OfferDriveSerial(target, out), c.accepted);
        EXPECT_EQ(Text(target.data()), c.taken);
    }
}

}  // namespace
}  // namespace vek
