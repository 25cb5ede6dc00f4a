#include "drive/DescriptorText.h"

#include <algorithm>
#include <optional>

#include "drive/DriveBytes.h"

namespace vek {
namespace {

using drive_bytes::IsPrintable;
using drive_bytes::IsWhiteSpace;
using drive_bytes::LowerLetter;

using Candidate = std::span<std::uint8_t, DescriptorCandidateSize>;

// The value of a hexadecimal digit (after lowering), or nothing.
std::optional<std::uint8_t> HexDigit(std::uint8_t c) {
    if (c >= 0x30 && c <= 0x39) return static_cast<std::uint8_t>(c - 0x30);
    if (c >= 0x61 && c <= 0x66) return static_cast<std::uint8_t>(c - 0x61 + 10);
    return std::nullopt;
}

// Decodes pairs of hexadecimal digits into out, white space counting as the digit 0. Gives
// the decoded length, or nothing when a byte is no digit or a pair is neither zero nor
// printable. Sets tooLong instead of writing past the candidate.
std::optional<std::size_t> HexPass(std::span<const std::uint8_t> text, Candidate out, bool& tooLong) {
    std::size_t pos = 0;
    unsigned digits = 0;
    for (std::uint8_t c : text) {
        c = LowerLetter(c);
        if (IsWhiteSpace(c)) c = 0x30;
        // The shift comes before the digit is checked, so a failed pass leaves the shifted
        // byte behind, where the acceptance rule may read it.
        out[pos] = static_cast<std::uint8_t>(out[pos] << 4);
        ++digits;
        const auto value = HexDigit(c);
        if (!value) return std::nullopt;
        out[pos] = static_cast<std::uint8_t>(out[pos] | *value);
        if (digits == 2) {
            if (out[pos] != 0 && !IsPrintable(out[pos])) return std::nullopt;
            ++pos;
            digits = 0;
            if (pos == out.size()) {
                tooLong = true;
                return std::nullopt;
            }
            out[pos] = 0;
        }
    }
    // An unpaired last digit stays in out[pos], where the terminator will overwrite it.
    return pos;
}

// Copies the text while it is printable. Gives its length when all of it was copied and 0
// when an unprintable byte stopped the copy (what was copied stays).
std::size_t PlainPass(std::span<const std::uint8_t> text, Candidate out, bool& tooLong) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsPrintable(text[i])) return 0;
        if (i == out.size()) {
            tooLong = true;
            return 0;
        }
        out[i] = text[i];
    }
    return text.size();
}

void SwapPairs(Candidate out, std::size_t length) {
    // With an odd length the last exchange takes the terminator, so the text loses its last
    // character, which stays behind the terminator.
    for (std::size_t i = 0; i <= (length - 1) / 2; ++i) std::swap(out[2 * i], out[2 * i + 1]);
}

void TrimWhiteSpace(Candidate out) {
    const auto end = std::find(out.begin(), out.end(), std::uint8_t{0});
    const auto first = std::find_if_not(out.begin(), end, IsWhiteSpace);
    if (first == end) return;  // nothing but white space: left as it is
    const auto last =
        std::find_if_not(std::make_reverse_iterator(end), std::make_reverse_iterator(first), IsWhiteSpace);
    // Bytes behind the new terminator keep their values. std::copy may move the text toward
    // the front but not onto itself.
    const auto newEnd = first == out.begin() ? last.base() : std::copy(first, last.base(), out.begin());
    *newEnd = 0;
}

Candidate Refuse(Candidate out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return out;
}

}  // namespace

std::span<std::uint8_t, DescriptorCandidateSize> DecodeDescriptorText(
    std::span<const std::uint8_t, DescriptorReplySize> reply, std::int32_t offset,
    std::span<std::uint8_t, DescriptorCandidateSize> out) {
    out[0] = 0;
    if (offset <= 0) return out;
    // A text that starts outside the reply, or runs to its end without a terminator, comes
    // from a driver that filled the descriptor wrongly: it gives an empty text and an all-zero
    // candidate, so nothing behind the terminator can make the acceptance rule take it.
    if (static_cast<std::size_t>(offset) >= reply.size()) return Refuse(out);
    const auto start = reply.begin() + offset;
    const auto end = std::find(start, reply.end(), std::uint8_t{0});
    if (end == reply.end()) return Refuse(out);
    const std::span<const std::uint8_t> text(start, end);

    // A text whose decoding does not fit the candidate (more than 999 characters) is refused
    // the same way, whichever pass ran out of room.
    bool tooLong = false;
    std::optional<std::size_t> length = HexPass(text, out, tooLong);
    if (!length && !tooLong) length = PlainPass(text, out, tooLong);
    if (tooLong || *length >= out.size()) return Refuse(out);

    out[*length] = 0;
    if (*length > 0) SwapPairs(out, *length);
    if (out[0] != 0) TrimWhiteSpace(out);
    return out;
}

}  // namespace vek
