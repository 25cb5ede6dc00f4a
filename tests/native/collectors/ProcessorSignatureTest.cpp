#include "collectors/ProcessorSignature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/FakeProcessorPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Bytes;

// Four register values holding the text's bytes, least significant byte first.
CpuidResult Registers(const char* text) {
    std::uint8_t bytes[16] = {};
    std::memcpy(bytes, text, std::min<std::size_t>(std::strlen(text), 16));
    std::uint32_t r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
    }
    return {r[0], r[1], r[2], r[3]};
}

// A made-up processor with every field that enters the signature text set.
CpuidSnapshot MadeUpProcessor() {
    CpuidSnapshot s;
    s.HighestBasicLeaf = 0x10;
    s.VendorEbx = 0x74736554;
    s.VendorEdx = 0x646E6556;
    s.VendorEcx = 0x5958726F;
    s.VersionEax = 0x00A50B72;
    s.VersionEbx = 0x12340C05;
    s.HighestExtendedLeaf = 0x80000008;
    s.Brand[0] = {0x6564614D, 0x2070752D, 0x20555043, 0x00302E31};
    s.CacheEcx = 0x02006040;
    return s;
}

constexpr const char* MadeUpProcessorText = "TestVendorXY711510596Made-up CPU 1.0646512K";

void Script(const CpuidSnapshot& s) {
    auto& leaves = fake::Processor().leaves;
    leaves[0] = {s.HighestBasicLeaf, s.VendorEbx, s.VendorEcx, s.VendorEdx};
    leaves[1] = {s.VersionEax, s.VersionEbx, 0xFFFFFFFF, 0xFFFFFFFF};
    leaves[0x80000000] = {s.HighestExtendedLeaf, 0, 0, 0};
    for (std::uint32_t i = 0; i < 3; ++i) leaves[0x80000002 + i] = s.Brand[i];
    leaves[0x80000006] = {0xFFFFFFFF, 0xFFFFFFFF, s.CacheEcx, 0xFFFFFFFF};
}

TEST(FormatProcessorSignature, JoinsVendorSignatureBrandAndCacheInOrder) {
    const std::string text = FormatProcessorSignature(MadeUpProcessor());
    EXPECT_EQ(text, MadeUpProcessorText);
    EXPECT_EQ(text.size(), 43u);
}

TEST(FormatProcessorSignature, WritesOnlyTheSevenRawVersionFields) {
    // Stepping ID, EAX bits 14-15 and 28-31, and EBX bits 16-31 (initial APIC ID among
    // them) never enter the text.
    CpuidSnapshot other = MadeUpProcessor();
    other.VersionEax ^= 0xF000C00F;
    other.VersionEbx ^= 0xFFFF0000;
    EXPECT_EQ(FormatProcessorSignature(other), MadeUpProcessorText);

    // Every field at its widest: 15, 15, 3, 15, 255, 255 and 255 lines of 8 bytes.
    CpuidSnapshot widest = MadeUpProcessor();
    widest.VersionEax = 0x0FFF3FF0;
    widest.VersionEbx = 0x0000FFFF;
    EXPECT_EQ(FormatProcessorSignature(widest), "TestVendorXY15153152552552040Made-up CPU 1.0646512K");
}

TEST(FormatProcessorSignature, ZeroVersionFieldsVanish) {
    const struct {
        const char* name;
        std::uint32_t eax, ebx;
        const char* digits;
    } cases[] = {
        {"model 1, family 11", 0x00000B10, 0, "111"},   {"model 11, family 1", 0x000001B0, 0, "111"},
        {"clflush field 8", 0, 0x00000800, "64"},       {"clflush field 0, brand index 0", 0, 0, ""},
        {"processor type 2 alone", 0x00002000, 0, "2"}, {"extended family 0x10 alone", 0x01000000, 0, "16"},
        {"stepping alone", 0x0000000F, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CpuidSnapshot s = MadeUpProcessor();
        s.VersionEax = c.eax;
        s.VersionEbx = c.ebx;
        EXPECT_EQ(FormatProcessorSignature(s), std::string("TestVendorXY") + c.digits + "Made-up CPU 1.0646512K");
    }
}

TEST(FormatProcessorSignature, CacheDescriptionWritesEveryNumber) {
    const struct {
        std::uint32_t ecx;
        const char* text;
    } cases[] = {
        {0, "000K"},
        {0x00000F00, "000K"},  // bits 8-11 are not used
        {0xFFFFF0FF, "2551565535K"},
        {0xFFFFFFFF, "2551565535K"},
        {0x0100A000 | 0x20, "3210256K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CpuidSnapshot s = MadeUpProcessor();
        s.CacheEcx = c.ecx;
        EXPECT_EQ(FormatProcessorSignature(s), std::string("TestVendorXY711510596Made-up CPU 1.0") + c.text);
    }
}

TEST(FormatProcessorSignature, BrandTextIsTakenUntrimmedUpToItsFirstZeroByte) {
    const struct {
        const char* name;
        const char* leaves[3];
        std::string brand;
    } cases[] = {
        {"leading and inner spaces kept", {"   Made  up", "", ""}, "   Made  up"},
        {"48 bytes without a zero byte",
         {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZabcdef", "ghijklmnopqrstuv"},
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"},
        {"a zero byte inside ends it", {"AB", "CD", "EF"}, "AB"},
        {"text across the three leaves", {"0123456789abcdef", "xyz", ""}, "0123456789abcdefxyz"},
        {"all zero adds nothing", {"", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CpuidSnapshot s = MadeUpProcessor();
        for (int i = 0; i < 3; ++i) s.Brand[i] = Registers(c.leaves[i]);
        EXPECT_EQ(FormatProcessorSignature(s), "TestVendorXY711510596" + c.brand + "646512K");
    }
}

TEST(FormatProcessorSignature, VendorTextEndsAtItsFirstZeroByte) {
    CpuidSnapshot s = MadeUpProcessor();
    s.VendorEbx = 0x74736500;  // first byte zero
    EXPECT_EQ(FormatProcessorSignature(s), "711510596Made-up CPU 1.0646512K");

    s.VendorEbx = 0x74736554;
    s.VendorEdx = 0x64006556;  // "Ve", then a zero byte
    EXPECT_EQ(FormatProcessorSignature(s), "TestVe711510596Made-up CPU 1.0646512K");
}

TEST(FormatProcessorSignature, TheLongestSignatureHas88Characters) {
    CpuidSnapshot s;
    s.HighestBasicLeaf = 1;
    const CpuidResult vendor = Registers("VendorVendor");
    s.VendorEbx = vendor.Eax;
    s.VendorEdx = vendor.Ebx;
    s.VendorEcx = vendor.Ecx;
    s.VersionEax = 0x0FFF3FF0;
    s.VersionEbx = 0x0000FFFF;
    s.HighestExtendedLeaf = 0x80000006;
    for (auto& leaf : s.Brand) leaf = Registers("BBBBBBBBBBBBBBBB");
    s.CacheEcx = 0xFFFFFFFF;
    const std::string text = FormatProcessorSignature(s);
    EXPECT_EQ(text, "VendorVendor15153152552552040" + std::string(48, 'B') + "2551565535K");
    EXPECT_EQ(text.size(), 88u);
}

class CollectProcessorSignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Where the processor has no CPUID the collection reads the registry instead, which
        // Arm64ProcessorSignatureTest covers; the formatting above runs everywhere.
        if (!platform::ProcessorHasCpuid) GTEST_SKIP() << "no CPUID on this processor";
        fake::ResetProcessor();
    }
};

TEST_F(CollectProcessorSignatureTest, QueriesTheListedLeavesAndReturnsTheTextWithoutTerminator) {
    Script(MadeUpProcessor());
    EXPECT_EQ(CollectProcessorSignature(), Bytes(MadeUpProcessorText));
    EXPECT_EQ(fake::Processor().asked,
              (std::vector<std::uint32_t>{0, 1, 0x80000000, 0x80000002, 0x80000003, 0x80000004, 0x80000006}));
}

TEST_F(CollectProcessorSignatureTest, HighestLeavesDecideWhatIsAskedAndWritten) {
    const std::string vendor = "TestVendorXY", version = "711510596", brand = "Made-up CPU 1.0", cache = "646512K";
    const std::uint32_t b = 0x80000002;
    const struct {
        const char* name;
        std::uint32_t basic, extended;
        std::string text;
        std::vector<std::uint32_t> asked;
    } cases[] = {
        {"basic leaf 0", 0, 0x80000008, vendor + brand + cache, {0, 0x80000000, b, b + 1, b + 2, 0x80000006}},
        {"basic leaf 1",
         1,
         0x80000008,
         vendor + version + brand + cache,
         {0, 1, 0x80000000, b, b + 1, b + 2, 0x80000006}},
        {"extended 0x80000003", 0x10, 0x80000003, vendor + version, {0, 1, 0x80000000}},
        {"extended 0x80000004", 0x10, 0x80000004, vendor + version + brand, {0, 1, 0x80000000, b, b + 1, b + 2}},
        {"extended 0x80000005", 0x10, 0x80000005, vendor + version + brand, {0, 1, 0x80000000, b, b + 1, b + 2}},
        {"extended 0x80000006",
         0x10,
         0x80000006,
         vendor + version + brand + cache,
         {0, 1, 0x80000000, b, b + 1, b + 2, 0x80000006}},
        // Without extended leaves the processor answers with basic data; compared unsigned,
        // that is below both thresholds.
        {"no extended leaves", 0x10, 0x00000010, vendor + version, {0, 1, 0x80000000}},
        {"extended 0xFFFFFFFF",
         0x10,
         0xFFFFFFFF,
         vendor + version + brand + cache,
         {0, 1, 0x80000000, b, b + 1, b + 2, 0x80000006}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetProcessor();
        CpuidSnapshot s = MadeUpProcessor();
        s.HighestBasicLeaf = c.basic;
        s.HighestExtendedLeaf = c.extended;
        // The formatting keeps to the thresholds even when the other registers are filled.
        EXPECT_EQ(FormatProcessorSignature(s), c.text);
        Script(s);
        const AttributeBytes bytes = CollectProcessorSignature();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
        EXPECT_EQ(fake::Processor().asked, c.asked);
    }
}

TEST_F(CollectProcessorSignatureTest, IsEmptyWhenEveryPartIsEmpty) {
    fake::Processor().leaves[0] = {0, 0, 0, 0};
    fake::Processor().leaves[0x80000000] = {0x80000004, 0, 0, 0};
    for (std::uint32_t i = 0; i < 3; ++i) fake::Processor().leaves[0x80000002 + i] = {0, 0, 0, 0};
    EXPECT_TRUE(CollectProcessorSignature().empty());
}

}  // namespace
}  // namespace vek
