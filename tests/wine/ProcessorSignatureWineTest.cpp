// The real DLL's processor signature against the test's own reading of the processor,
// which in turn agrees with what Linux reports of it in /proc/cpuinfo.

#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Library.h"
#include "LinuxFiles.h"

namespace vek::wine {
namespace {

struct Registers {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
};

Registers Cpuid(unsigned int leaf) {
    Registers r;
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// Register bytes as text, least significant byte first, up to the first zero byte.
std::string RegisterText(const std::vector<unsigned int>& registers) {
    std::string bytes(4 * registers.size(), '\0');
    std::memcpy(bytes.data(), registers.data(), bytes.size());  // x86: little-endian
    return bytes.substr(0, bytes.find('\0'));
}

struct Processor {
    unsigned int highestBasic, highestExtended;
    Registers version, cache;
    std::string vendor, brand;
};

Processor ReadProcessor() {
    Processor p{};
    const Registers leaf0 = Cpuid(0);
    p.highestBasic = leaf0.eax;
    p.vendor = RegisterText({leaf0.ebx, leaf0.edx, leaf0.ecx});
    if (p.highestBasic >= 1) p.version = Cpuid(1);
    p.highestExtended = Cpuid(0x80000000).eax;
    if (p.highestExtended >= 0x80000004) {
        std::vector<unsigned int> brand;
        for (unsigned int leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
            const Registers r = Cpuid(leaf);
            brand.insert(brand.end(), {r.eax, r.ebx, r.ecx, r.edx});
        }
        p.brand = RegisterText(brand);
    }
    if (p.highestExtended >= 0x80000006) p.cache = Cpuid(0x80000006);
    return p;
}

// The signature text, written out field by field with the C library's own formatting.
std::string ExpectedSignature(const Processor& p) {
    std::string text = p.vendor;
    char digits[64];
    if (p.highestBasic >= 1) {
        const unsigned int eax = p.version.eax, ebx = p.version.ebx;
        const unsigned int fields[] = {
            (eax >> 4) & 0xF,   (eax >> 8) & 0xF, (eax >> 12) & 0x3,       (eax >> 16) & 0xF,
            (eax >> 20) & 0xFF, ebx & 0xFF,       ((ebx >> 8) & 0xFF) * 8,
        };
        for (unsigned int field : fields) {
            if (field == 0) continue;
            std::snprintf(digits, sizeof digits, "%d", static_cast<int>(field));
            text += digits;
        }
    }
    text += p.brand;
    if (p.highestExtended >= 0x80000006) {
        const unsigned int ecx = p.cache.ecx;
        std::snprintf(digits, sizeof digits, "%d%d%dK", static_cast<int>(ecx & 0xFF),
                      static_cast<int>((ecx >> 12) & 0xF), static_cast<int>(ecx >> 16));
        text += digits;
    }
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

TEST(ProcessorSignatureUnderWine, TheTestsOwnReadingAgreesWithLinux) {
    const std::string cpuinfo = ReadLinuxFile("/proc/cpuinfo");
    ASSERT_FALSE(cpuinfo.empty()) << "/proc/cpuinfo is not readable through Z:";
    const Processor p = ReadProcessor();

    EXPECT_EQ(p.vendor, FirstFieldValue(cpuinfo, "vendor_id"));
    EXPECT_EQ(std::to_string(p.highestBasic), FirstFieldValue(cpuinfo, "cpuid level"));
    // Linux prints the brand with the white space at both ends removed.
    if (p.highestExtended >= 0x80000004) {
        EXPECT_EQ(Trimmed(p.brand), FirstFieldValue(cpuinfo, "model name"));
    }

    // Linux prints the family and model that it computes from the raw fields.
    const unsigned int eax = p.version.eax;
    unsigned int family = (eax >> 8) & 0xF, model = (eax >> 4) & 0xF;
    if (family == 0xF) family += (eax >> 20) & 0xFF;
    if (family >= 0x6) model += ((eax >> 16) & 0xF) << 4;
    EXPECT_EQ(std::to_string(family), FirstFieldValue(cpuinfo, "cpu family"));
    EXPECT_EQ(std::to_string(model), FirstFieldValue(cpuinfo, "model"));
    EXPECT_EQ(std::to_string(((p.version.ebx >> 8) & 0xFF) * 8), FirstFieldValue(cpuinfo, "clflush size"));
}

TEST(ProcessorSignatureUnderWine, BindingProcessorIsTheDigestOfTheSignature) {
    const std::string signature = ExpectedSignature(ReadProcessor());
    ASSERT_FALSE(signature.empty());
    ASSERT_LE(signature.size(), 88u);
    RecordProperty("Signature", signature);

    GuardedBuffer buffer(0x3C);
    Function("GetBindingProcessor")(buffer.data());
    EXPECT_TRUE(buffer.GuardsIntact(0x3C));
    EXPECT_FALSE(buffer.Untouched(0x3C));
    if (signature.size() % 64 == 55) {
        // Windows' SHA-256 pads such a length by the standard, which the library's digest
        // does not: there is no independent digest to compare with on this processor.
        GTEST_SKIP() << "signature of 55 characters: " << signature;
    }
    const auto expected = ExpectedBindingDigest(std::vector<std::uint8_t>(signature.begin(), signature.end()));
    EXPECT_EQ(Hex(buffer.contents()), Hex(expected)) << "signature " << signature;
}

TEST(ProcessorSignatureUnderWine, EveryProcessorOfTheMachineGivesTheSameDigest) {
    // Nothing that tells one logical processor from another (the APIC ID) enters it.
    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    std::vector<std::vector<std::uint8_t>> digests;
    for (unsigned int cpu = 0; cpu < 8 * sizeof(DWORD_PTR); ++cpu) {
        const DWORD_PTR mask = DWORD_PTR{1} << cpu;
        if ((processMask & mask) == 0) continue;
        if (SetThreadAffinityMask(GetCurrentThread(), mask) == 0) continue;
        Sleep(0);
        GuardedBuffer buffer(0x00);
        Function("GetBindingProcessor")(buffer.data());
        digests.push_back(buffer.contents());
    }
    SetThreadAffinityMask(GetCurrentThread(), processMask);
    ASSERT_FALSE(digests.empty());
    RecordProperty("Processors", static_cast<int>(digests.size()));
    for (const auto& digest : digests) EXPECT_EQ(Hex(digest), Hex(digests.front()));
}

}  // namespace
}  // namespace vek::wine
