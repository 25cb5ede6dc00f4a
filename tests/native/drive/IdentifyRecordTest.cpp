#include "drive/IdentifyRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "drive/DriveSerialOffers.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using Reply = std::array<std::uint8_t, IdentifyDataSize>;

// An IDENTIFY reply whose serial field (reply bytes 20 to 39) reads `field`, 20 characters,
// with every other byte non-zero so that a read of the wrong word shows.
Reply ReplyWithSerial(std::string_view field) {
    Reply reply;
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(0x80 | (i * 13));
    for (std::size_t i = 0; i < 10; ++i) {
        // Each word is stored low byte first and carries the earlier character in its high byte.
        reply[20 + 2 * i] = static_cast<std::uint8_t>(field[2 * i + 1]);
        reply[20 + 2 * i + 1] = static_cast<std::uint8_t>(field[2 * i]);
    }
    return reply;
}

IdentifyRecord RecordWithSerial(std::string_view field) { return IdentifyRecordFromBytes(ReplyWithSerial(field)); }

std::string Text(const std::uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

TEST(IdentifyRecordFromBytes, TakesEachWordLowByteFirst) {
    Reply reply;
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i * 7 + 3);
    reply[20] = 0x42;  // word 10
    reply[21] = 0x41;
    reply[510] = 0xFF;  // word 255
    reply[511] = 0xFE;

    const IdentifyRecord record = IdentifyRecordFromBytes(reply);
    EXPECT_EQ(record.Words[10], 0x4142u);
    EXPECT_EQ(record.Words[255], 0xFEFFu);
    for (std::size_t k = 0; k < 256; ++k) {
        SCOPED_TRACE("word " + std::to_string(k));
        EXPECT_EQ(record.Words[k], static_cast<std::uint32_t>(reply[2 * k] + 256 * reply[2 * k + 1]));
    }
}

TEST(IdentifySerialText, SpellsTheFieldHighByteFirstAndEndsAtByte20) {
    IdentifyRecord record{};
    record.Words[9] = 0x5858;  // neighbours of the field have no effect
    record.Words[20] = 0x5959;
    record.Words[10] = 0x4142;
    for (std::size_t k = 11; k < 20; ++k) record.Words[k] = 0x3031;

    const auto text = IdentifySerialText(record);
    EXPECT_EQ(Text(text.data()), "AB010101010101010101");
    EXPECT_TRUE(std::all_of(text.begin() + 20, text.end(), [](std::uint8_t b) { return b == 0; }));
}

// The cases that decide which serial number a machine reports.
TEST(IdentifySerialText, TrailingWhiteSpaceAndAcceptance) {
    const struct {
        const char* name;
        std::string field;  // 20 bytes
        std::string text;   // the candidate's text
        std::uint8_t byte19;
        bool accepted;
    } cases[] = {
        {"leading spaces kept, accepted by byte 19", std::string(14, ' ') + "ABCDE7", std::string(14, ' ') + "ABCDE7",
         '7', true},
        {"trailing spaces cleared, accepted by byte 0", "WD-123" + std::string(14, ' '), "WD-123", 0, true},
        {"twenty spaces: byte 0 is never examined", std::string(20, ' '), " ", 0, false},
        {"a hyphen first and a space last", "-" + std::string(18, 'K') + " ", "-" + std::string(18, 'K'), 0, false},
        {"a hyphen first and a letter last", "-" + std::string(19, 'K'), "-" + std::string(19, 'K'), 'K', true},
        {"three letters and zero bytes: the walk stops at once", std::string("XYZ") + std::string(17, '\0'), "XYZ", 0,
         true},
        {"word 10 zero and byte 19 alphanumeric: an empty text is taken", std::string(2, '\0') + std::string(18, 'Q'),
         "", 'Q', true},
        {"0xC1 first and a space last", "\xC1" + std::string(18, 'B') + " ", "\xC1" + std::string(18, 'B'), 0, false},
        {"every white space byte is cleared", "AB\t\n\v\f\r " + std::string(12, ' '), "AB", 0, true},
        {"0xA0 is no white space", "AB" + std::string(18, '\xA0'), "AB" + std::string(18, '\xA0'), 0xA0, true},
        {"accented letters are not alphanumeric", "\xE9" + std::string(18, '.') + "\xE9",
         "\xE9" + std::string(18, '.') + "\xE9", 0xE9, false},
        {"punctuation and the last letter z", "~" + std::string(18, ' ') + "z", "~" + std::string(18, ' ') + "z", 'z',
         true},
        {"a zero byte inside the field ends the text", std::string("AB\0CDEFGHIJKLMNOPQR ", 20), "AB", 0, true},
        {"the walk stops at a zero byte", std::string("A\0", 2) + std::string(18, ' '), "A", 0, true},
        {"a tab first survives the walk", "\t" + std::string(19, ' '), "\t", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.field.size(), 20u);
        const auto candidate = IdentifySerialText(RecordWithSerial(c.field));
        EXPECT_EQ(Text(candidate.data()), c.text);
        EXPECT_EQ(candidate[19], c.byte19);
        EXPECT_EQ(candidate[20], 0);

        std::array<std::uint8_t, DriveSerialBufferSize> target{};
        EXPECT_EQ(OfferDriveSerial(target, candidate), c.accepted);
        EXPECT_EQ(Text(target.data()), c.accepted ? c.text : "");
    }
}

class OfferDriveSerialTarget : public ::testing::Test {
protected:
    // A target whose bytes behind byte 0 are marked, so that every written byte shows.
    void SetUp() override {
        target.fill(0x77);
        target[0] = 0;
        target[DriveSerialBufferSize - 1] = 0;
    }
    std::array<std::uint8_t, DriveSerialBufferSize> target;
};

TEST_F(OfferDriveSerialTarget, CopiesUpToAndIncludingTheFirstZeroByte) {
    std::array<std::uint8_t, IdentifyCandidateSize> candidate{};
    std::copy_n("AB1", 3, candidate.begin());
    std::fill(candidate.begin() + 4, candidate.begin() + 30, 'Z');  // behind the terminator

    EXPECT_TRUE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(test::Hex(target.data(), 6), "414231007777");
    EXPECT_EQ(target[DriveSerialBufferSize - 1], 0);
}

TEST_F(OfferDriveSerialTarget, AFilledTargetKeepsItsText) {
    target[0] = 'F';
    const auto before = target;
    const auto candidate = IdentifySerialText(RecordWithSerial("GOOD1234567890123456"));
    EXPECT_FALSE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(target, before);
}

TEST_F(OfferDriveSerialTarget, AnEmptyTextIsTakenAndLeavesTheTargetOpen) {
    std::array<std::uint8_t, IdentifyCandidateSize> empty{};
    empty[19] = '9';
    EXPECT_TRUE(OfferDriveSerial(target, empty));
    EXPECT_EQ(target[0], 0);
    EXPECT_EQ(target[1], 0x77);  // only the terminator was copied

    const auto next = IdentifySerialText(RecordWithSerial("NEXT" + std::string(16, ' ')));
    EXPECT_TRUE(OfferDriveSerial(target, next));
    EXPECT_EQ(Text(target.data()), "NEXT");
}

TEST_F(OfferDriveSerialTarget, NeverWritesTheLastByte) {
    const auto before = target;
    std::array<std::uint8_t, IdentifyCandidateSize> candidate;

    // No terminator before the target's last byte: refused whole, nothing written.
    candidate.fill('A');
    EXPECT_FALSE(OfferDriveSerial(target, candidate));
    candidate[DriveSerialBufferSize - 1] = 0;
    EXPECT_FALSE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(target, before);

    // The longest text that fits ends at byte 1022.
    candidate[DriveSerialBufferSize - 2] = 0;
    EXPECT_TRUE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(Text(target.data()), std::string(1022, 'A'));
    EXPECT_EQ(target[DriveSerialBufferSize - 1], 0);
}

TEST_F(OfferDriveSerialTarget, ACandidateTooShortToHoldByte19IsRefused) {
    const std::array<std::uint8_t, 19> candidate = {'A', 'B', 0};
    EXPECT_FALSE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(target[1], 0x77);
}

TEST_F(OfferDriveSerialTarget, TakesADescriptorCandidateOf999Characters) {
    std::array<std::uint8_t, DescriptorCandidateSize> candidate;
    candidate.fill('d');
    candidate[DescriptorCandidateSize - 1] = 0;
    EXPECT_TRUE(OfferDriveSerial(target, candidate));
    EXPECT_EQ(Text(target.data()), std::string(999, 'd'));
    EXPECT_EQ(target[1000], 0x77);
}

// The process-wide buffer: every test starts and leaves it zero.
class ProcessDriveSerial : public ::testing::Test {
protected:
    void SetUp() override { std::fill(std::begin(DriveSerialBuffer), std::end(DriveSerialBuffer), 0); }
    void TearDown() override { std::fill(std::begin(DriveSerialBuffer), std::end(DriveSerialBuffer), 0); }
};

TEST_F(ProcessDriveSerial, TheFirstAcceptableTextStays) {
    OfferIdentifySerial(RecordWithSerial(std::string(20, ' ')));  // rejected: leaves the buffer open
    EXPECT_EQ(DriveSerialBuffer[0], 0);
    OfferIdentifySerial(RecordWithSerial("FIRST-0001" + std::string(10, ' ')));
    OfferIdentifySerial(RecordWithSerial("SECOND-0002" + std::string(9, ' ')));
    EXPECT_EQ(Text(DriveSerialBuffer), "FIRST-0001");
    EXPECT_EQ(DriveSerialBuffer[DriveSerialBufferSize - 1], 0);
}

TEST_F(ProcessDriveSerial, AnAcceptedEmptyTextLetsALaterOneIn) {
    OfferIdentifySerial(RecordWithSerial(std::string(2, '\0') + std::string(18, 'E')));
    EXPECT_EQ(DriveSerialBuffer[0], 0);
    OfferIdentifySerial(RecordWithSerial("  LATER" + std::string(12, ' ') + "9"));
    EXPECT_EQ(Text(DriveSerialBuffer), "  LATER" + std::string(12, ' ') + "9");
}

}  // namespace
}  // namespace vek
