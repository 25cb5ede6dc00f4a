#pragma once

// The processor signature on ARM64, which has no CPUID instruction: what Windows keeps of
// the first processor in the registry. See docs/arm64.md for why these values and no others.

#include <cstdint>
#include <optional>
#include <string>

#include "support/AttributeBytes.h"

namespace vek {

// The key of processor 0 under HKEY_LOCAL_MACHINE: the same key whichever core the calling
// thread runs on.
inline constexpr const char* Arm64ProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The two values that enter the signature, as the registry gives them.
struct Arm64ProcessorValues {
    // "CP 4000": MIDR_EL1, the Main ID Register (implementer, variant, architecture, part
    // number and revision), a REG_QWORD of 8 bytes. Absent when missing or of another type
    // or size.
    std::optional<std::uint64_t> MainId;
    // "ProcessorNameString": a REG_SZ, up to its first zero byte, untrimmed. Empty when
    // missing or of another type.
    std::string Name;
};

// MainId's 8 bytes, least significant first, then the name's bytes, with no separator and
// no terminator; empty (nothing found) without MainId.
AttributeBytes FormatArm64ProcessorSignature(const Arm64ProcessorValues& values);

// The two values of processor 0's key; neither when the key cannot be opened.
Arm64ProcessorValues ReadArm64ProcessorValues();

// The signature of the processor the registry describes.
AttributeBytes CollectArm64ProcessorSignature();

}  // namespace vek
