#pragma once

// What the host program needs to compare its library's results with those of the library
// built for the other architecture: that library can only be loaded by a program of its own
// architecture, so the other build of this program runs as a child in raw mode and prints
// its results for this one to read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "support/ExportTable.h"

namespace vek::host {

// One export's buffers after a call on 32 zero bytes and after one on 32 bytes of 0xFF.
struct Outcome {
    bool Exported = false;
    std::array<std::uint8_t, 32> Zeros{};
    std::array<std::uint8_t, 32> Ones{};
    bool operator==(const Outcome&) const = default;
};

// In the order of the export table.
using Outcomes = std::array<Outcome, std::size(ExportTable)>;

// One export, as a host calls it through GetProcAddress.
using ExportFunction = void(__stdcall*)(unsigned char*);

// Calls the export on both buffers: a byte that differs between the two was not written, so
// an untouched buffer is told apart from any result.
Outcome CallExport(ExportFunction function);

// How many leading bytes the call wrote: those equal in both buffers.
int WrittenLength(const Outcome& outcome);

// Those leading bytes.
std::span<const std::uint8_t> WrittenBytes(const Outcome& outcome);

// The raw mode's text: a line naming the library and its width in bits, then one line per
// export, "<ordinal> <zeros> <ones>" in hexadecimal, or "<ordinal> -" when not exported.
std::string RawResults(const Outcomes& outcomes);

// Runs "<host> --raw", and prints for every export "equal", or what each library gave.
// True when every export gave the same bytes in both buffers from both libraries.
bool CompareWithOtherHost(const char* host, const Outcomes& own);

}  // namespace vek::host
