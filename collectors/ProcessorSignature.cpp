#include "collectors/ProcessorSignature.h"

#include <cstddef>
#include <cstring>

#include "collectors/Arm64ProcessorSignature.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

constexpr std::uint32_t VendorLeaf = 0;
constexpr std::uint32_t VersionLeaf = 1;
constexpr std::uint32_t ExtendedLeaf = 0x80000000;
constexpr std::uint32_t FirstBrandLeaf = 0x80000002;
constexpr std::uint32_t LastBrandLeaf = 0x80000004;
constexpr std::uint32_t CacheLeaf = 0x80000006;

constexpr std::size_t SignatureReserve = 256;

// Register bytes are text up to the first zero byte; a text that fills them all is whole.
void AppendRegisterText(std::string& text, const std::uint32_t* registers, std::size_t count) {
    std::uint8_t bytes[48] = {};
    for (std::size_t i = 0; i < count; ++i) little_endian::Put32(bytes, 4 * i, registers[i]);
    const auto* chars = reinterpret_cast<const char*>(bytes);
    text.append(chars, strnlen(chars, 4 * count));
}

std::uint32_t Bits(std::uint32_t value, unsigned low, unsigned width) { return (value >> low) & ((1u << width) - 1); }

void AppendIfNotZero(std::string& text, std::uint32_t value) {
    if (value != 0) text += std::to_string(value);
}

}  // namespace

std::string FormatProcessorSignature(const CpuidSnapshot& snapshot) {
    std::string text;
    text.reserve(SignatureReserve);

    const std::uint32_t vendor[] = {snapshot.VendorEbx, snapshot.VendorEdx, snapshot.VendorEcx};
    AppendRegisterText(text, vendor, 3);

    if (snapshot.HighestBasicLeaf >= VersionLeaf) {
        // Raw fields only: the Stepping ID and the computed display family and model stay
        // out, and a zero field leaves no digit.
        const std::uint32_t eax = snapshot.VersionEax;
        const std::uint32_t ebx = snapshot.VersionEbx;
        AppendIfNotZero(text, Bits(eax, 4, 4));      // Model
        AppendIfNotZero(text, Bits(eax, 8, 4));      // Family ID
        AppendIfNotZero(text, Bits(eax, 12, 2));     // Processor Type
        AppendIfNotZero(text, Bits(eax, 16, 4));     // Extended Model ID
        AppendIfNotZero(text, Bits(eax, 20, 8));     // Extended Family ID
        AppendIfNotZero(text, Bits(ebx, 0, 8));      // Brand Index
        AppendIfNotZero(text, Bits(ebx, 8, 8) * 8);  // CLFLUSH line size in bytes
    }

    if (snapshot.HighestExtendedLeaf >= LastBrandLeaf) {
        std::uint32_t brand[12];
        for (std::size_t leaf = 0; leaf < 3; ++leaf) {
            brand[4 * leaf + 0] = snapshot.Brand[leaf].Eax;
            brand[4 * leaf + 1] = snapshot.Brand[leaf].Ebx;
            brand[4 * leaf + 2] = snapshot.Brand[leaf].Ecx;
            brand[4 * leaf + 3] = snapshot.Brand[leaf].Edx;
        }
        AppendRegisterText(text, brand, 12);  // untrimmed
    }

    if (snapshot.HighestExtendedLeaf >= CacheLeaf) {
        // As "%d%d%dK" writes it: every number present, zero included.
        const std::uint32_t ecx = snapshot.CacheEcx;
        text += std::to_string(Bits(ecx, 0, 8));    // line size in bytes
        text += std::to_string(Bits(ecx, 12, 4));   // raw associativity code
        text += std::to_string(Bits(ecx, 16, 16));  // size in KB
        text += 'K';
    }
    return text;
}

AttributeBytes CollectProcessorSignature() {
    // The CPUID code is compiled only where there is CPUID; ARM64 has no such instruction.
    if constexpr (!platform::ProcessorHasCpuid) {
        return CollectArm64ProcessorSignature();
    } else {
        CpuidSnapshot snapshot;

        const CpuidResult vendor = platform::ReadCpuid(VendorLeaf);
        snapshot.HighestBasicLeaf = vendor.Eax;
        snapshot.VendorEbx = vendor.Ebx;
        snapshot.VendorEdx = vendor.Edx;
        snapshot.VendorEcx = vendor.Ecx;

        if (snapshot.HighestBasicLeaf >= VersionLeaf) {
            const CpuidResult version = platform::ReadCpuid(VersionLeaf);
            snapshot.VersionEax = version.Eax;
            snapshot.VersionEbx = version.Ebx;
        }

        snapshot.HighestExtendedLeaf = platform::ReadCpuid(ExtendedLeaf).Eax;
        if (snapshot.HighestExtendedLeaf >= LastBrandLeaf) {
            for (std::uint32_t leaf = FirstBrandLeaf; leaf <= LastBrandLeaf; ++leaf) {
                snapshot.Brand[leaf - FirstBrandLeaf] = platform::ReadCpuid(leaf);
            }
        }
        if (snapshot.HighestExtendedLeaf >= CacheLeaf) snapshot.CacheEcx = platform::ReadCpuid(CacheLeaf).Ecx;

        const std::string text = FormatProcessorSignature(snapshot);
        return AttributeBytes(text.begin(), text.end());
    }
}

}  // namespace vek
