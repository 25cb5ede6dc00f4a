#pragma once

// What every offer of a candidate to the drive serial buffer must hold, whatever the
// candidate: the buffer's last byte is never written, and an accepted text arrives whole,
// terminator included, while a refused one leaves the buffer as it was.

#include <algorithm>
#include <span>
#include <vector>

#include "FuzzInput.h"
#include "drive/DriveSerialOffers.h"
#include "drive/IdentifyRecord.h"

namespace vek::fuzz {

inline bool OfferAndCheck(std::span<const std::uint8_t> candidate) {
    std::vector<std::uint8_t> target(DriveSerialBufferSize, 0);
    target.back() = 0xEE;
    const bool accepted = OfferDriveSerial(std::span<std::uint8_t, DriveSerialBufferSize>(target), candidate);
    VEK_FUZZ_CHECK(target.back() == 0xEE);
    if (accepted) {
        const auto end = std::find(candidate.begin(), candidate.end(), std::uint8_t{0});
        VEK_FUZZ_CHECK(end != candidate.end());
        VEK_FUZZ_CHECK(std::equal(candidate.begin(), end + 1, target.begin()));
    } else {
        VEK_FUZZ_CHECK(std::all_of(target.begin(), target.end() - 1, [](std::uint8_t b) { return b == 0; }));
    }
    return accepted;
}

// The serial text of an IDENTIFY record: at most the 20 characters of its field, nothing
// behind them.
inline void CheckSerialText(const IdentifyRecord& record) {
    const auto text = IdentifySerialText(record);
    VEK_FUZZ_CHECK(std::all_of(text.begin() + 20, text.end(), [](std::uint8_t b) { return b == 0; }));
    OfferAndCheck(text);
}

}  // namespace vek::fuzz
