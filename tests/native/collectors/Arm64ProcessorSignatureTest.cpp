#include "collectors/Arm64ProcessorSignature.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/TestBytes.h"
#include "collectors/ProcessorSignature.h"
#include "fakes/FakeProcessorPlatform.h"
#include "fakes/FakeRegistryPlatform.h"

namespace vek {
namespace {

using fake::Qword;
using fake::RegistryValue;
using fake::Text;
using test::Bytes;

// Processor 0's key of ARM64 machines, the four values each: MIDR_EL1 in "CP 4000" (fields
// implementer, variant, architecture, part number, revision, with the part numbers that Arm
// and Qualcomm publish for these cores) and the three names Windows keeps beside it. Two
// machines share a core and differ in name only.
struct Machine {
    const char* What;
    std::uint64_t MainId;
    const char* Vendor;
    const char* Name;
    const char* Identifier;
    std::string MainIdBytes;  // what the signature begins with, written out by hand
};

const Machine Machines[] = {
    {"Snapdragon X Elite, Oryon core", 0x511F0011, "Qualcomm Technologies Inc",
     "Snapdragon(R) X Elite - X1E78100 - Qualcomm(R) Oryon(TM) CPU", "ARMv8 (64-bit) Family 8 Model 1 Revision 201",
     std::string("\x11\x00\x1F\x51\x00\x00\x00\x00", 8)},
    {"Snapdragon 8cx Gen 3, Cortex-A78C core", 0x410FD4B0, "Qualcomm Technologies Inc", "Snapdragon Compute Platform",
     "ARMv8 (64-bit) Family 8 Model D4B Revision   0", std::string("\xB0\xD4\x0F\x41\x00\x00\x00\x00", 8)},
    {"Microsoft SQ1, Kryo 4xx Silver core", 0x517F805E, "Qualcomm Technologies Inc", "Microsoft SQ1 @ 3.0 GHz",
     "ARMv8 (64-bit) Family 8 Model 805 Revision 7E", std::string("\x5E\x80\x7F\x51\x00\x00\x00\x00", 8)},
    {"Snapdragon 8cx, the same core", 0x517F805E, "Qualcomm Technologies Inc", "Snapdragon (TM) 8cx @ 2.84 GHz",
     "ARMv8 (64-bit) Family 8 Model 805 Revision 7E", std::string("\x5E\x80\x7F\x51\x00\x00\x00\x00", 8)},
    {"Ampere Altra, Neoverse N1 core", 0x413FD0C1, "ARM Limited", "Ampere(R) Altra(R) Processor",
     "ARMv8 (64-bit) Family 8 Model D0C Revision 301", std::string("\xC1\xD0\x3F\x41\x00\x00\x00\x00", 8)},
    {"Raspberry Pi 4, Cortex-A72 core", 0x410FD083, "ARM Limited", "ARM Cortex-A72",
     "ARMv8 (64-bit) Family 8 Model D08 Revision   3", std::string("\x83\xD0\x0F\x41\x00\x00\x00\x00", 8)},
};

constexpr const char* ProcessorZeroKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The values of processor 0's key in the scripted registry.
std::map<std::string, RegistryValue>& Values() { return fake::Registry().keys[ProcessorZeroKey]; }

void Reset() {
    fake::ResetProcessor();
    fake::ResetRegistry();
}

// The names and offered sizes of the registry's queries, in order.
std::vector<std::string> QueriedNames() {
    std::vector<std::string> names;
    for (const fake::RegistryQuery& query : fake::Registry().queries) names.push_back(query.valueName);
    return names;
}
std::vector<std::uint32_t> OfferedSizes() {
    std::vector<std::uint32_t> sizes;
    for (const fake::RegistryQuery& query : fake::Registry().queries) sizes.push_back(query.sizeOffered);
    return sizes;
}

void Script(const Machine& m) {
    auto& values = Values();
    values["CP 4000"] = Qword(m.MainId);
    values["VendorIdentifier"] = Text(m.Vendor);
    values["ProcessorNameString"] = Text(m.Name);
    values["Identifier"] = Text(m.Identifier);
    values["~MHz"] = {4, {0x1C, 0x0B, 0x00, 0x00}};  // REG_DWORD 2844, which varies with the clock
}

std::string AsText(const AttributeBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class Arm64ProcessorSignatureTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        // Every path closes the key it opened, and nothing else.
        EXPECT_EQ(fake::Registry().openKeys, 0);
        EXPECT_EQ(fake::Registry().closedUnknown, 0);
    }
};

TEST_F(Arm64ProcessorSignatureTest, IsTheMainIdRegistersEightBytesThenTheProcessorName) {
    for (const Machine& m : Machines) {
        SCOPED_TRACE(m.What);
        Reset();
        Script(m);
        EXPECT_EQ(AsText(CollectArm64ProcessorSignature()), m.MainIdBytes + m.Name);
        EXPECT_EQ(FormatArm64ProcessorSignature({m.MainId, m.Name}), Bytes(m.MainIdBytes + m.Name));
    }
}

TEST_F(Arm64ProcessorSignatureTest, ReadsProcessorZerosKeyForQueryingAndOnlyItsMainIdAndName) {
    Script(Machines[0]);
    CollectArm64ProcessorSignature();
    const auto& s = fake::Registry();
    EXPECT_EQ(s.opened, std::vector<std::string>{"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"});
    EXPECT_EQ(s.access, std::vector<std::uint32_t>{0x0001});  // KEY_QUERY_VALUE, nothing more
    EXPECT_EQ(QueriedNames(), (std::vector<std::string>{"CP 4000", "ProcessorNameString"}));
}

TEST_F(Arm64ProcessorSignatureTest, EveryMachineGetsItsOwnSignatureAndNamesWindowsDerivesDoNotCount) {
    std::set<AttributeBytes> signatures;
    for (const Machine& m : Machines) {
        Reset();
        Script(m);
        const AttributeBytes signature = CollectArm64ProcessorSignature();
        // The vendor and identifier texts are Windows's renderings of the main id's fields;
        // the clock varies. Other renderings of them leave the signature as it was.
        Values()["VendorIdentifier"] = Text("Another Vendor Text");
        Values()["Identifier"] = Text("ARMv8 (64-bit) Family 8 Model 0 Revision 0");
        Values()["~MHz"] = {4, {0, 0, 0, 0}};
        EXPECT_EQ(CollectArm64ProcessorSignature(), signature) << m.What;
        signatures.insert(signature);
    }
    EXPECT_EQ(signatures.size(), std::size(Machines));
}

TEST_F(Arm64ProcessorSignatureTest, WithoutAReadableMainIdNothingIsFound) {
    const struct {
        const char* what;
        bool present;
        RegistryValue value;
        long failure;
    } cases[] = {
        {"missing", false, {}, 0},
        {"a REG_BINARY of 8 bytes", true, {3, {0x11, 0x00, 0x1F, 0x51, 0, 0, 0, 0}}, 0},
        {"a REG_DWORD", true, {4, {0x11, 0x00, 0x1F, 0x51}}, 0},
        {"a REG_QWORD of 4 bytes", true, {11, {0x11, 0x00, 0x1F, 0x51}}, 0},
        {"a REG_QWORD of 9 bytes", true, {11, {0x11, 0x00, 0x1F, 0x51, 0, 0, 0, 0, 0}}, 0},
        {"access denied", true, Qword(0x511F0011), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Script(Machines[0]);
        if (c.present) {
            Values()["CP 4000"] = c.value;
        } else {
            Values().erase("CP 4000");
        }
        if (c.failure != 0) fake::Registry().failures["CP 4000"] = c.failure;
        EXPECT_TRUE(CollectArm64ProcessorSignature().empty());
    }
}

TEST_F(Arm64ProcessorSignatureTest, WithoutProcessorZerosKeyNothingIsAsked) {
    Script(Machines[0]);
    // Only processor 1's key exists.
    fake::Registry().keys["HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1"] = Values();
    fake::Registry().keys.erase(ProcessorZeroKey);
    EXPECT_TRUE(CollectArm64ProcessorSignature().empty());
    EXPECT_TRUE(fake::Registry().queries.empty());
}

TEST_F(Arm64ProcessorSignatureTest, TheNameIsTakenUpToItsFirstZeroByteAndLeftOutWhenUnreadable) {
    const std::string id = Machines[0].MainIdBytes;
    const std::string longName(300, 'N');
    const struct {
        const char* what;
        bool present;
        RegistryValue value;
        long failure;
        std::string expected;
    } cases[] = {
        {"missing", false, {}, 0, id},
        {"without terminator", true, {1, Bytes("Oryon")}, 0, id + "Oryon"},
        {"a zero byte inside", true, {1, Bytes(std::string("Ory\0on\0", 7))}, 0, id + "Ory"},
        {"spaces kept", true, Text("  Oryon  "), 0, id + "  Oryon  "},
        {"empty", true, Text(""), 0, id},
        {"a REG_EXPAND_SZ", true, {2, Bytes(std::string("Oryon\0", 6))}, 0, id},
        {"a REG_MULTI_SZ", true, {7, Bytes(std::string("Oryon\0\0", 7))}, 0, id},
        {"access denied", true, Text("Oryon"), 5, id},
        {"longer than the first buffer", true, Text(longName), 0, id + longName},
        {"127 characters and the terminator fill it", true, Text(std::string(127, 'n')), 0, id + std::string(127, 'n')},
        {"128 characters without terminator fill it",
         true,
         {1, Bytes(std::string(128, 'n'))},
         0,
         id + std::string(128, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Script(Machines[0]);
        if (c.present) {
            Values()["ProcessorNameString"] = c.value;
        } else {
            Values().erase("ProcessorNameString");
        }
        if (c.failure != 0) fake::Registry().failures["ProcessorNameString"] = c.failure;
        EXPECT_EQ(AsText(CollectArm64ProcessorSignature()), c.expected);
    }
}

TEST_F(Arm64ProcessorSignatureTest, ALongNameIsAskedForAgainAtTheSizeTheRegistryGave) {
    Script(Machines[0]);
    Values()["ProcessorNameString"] = Text(std::string(300, 'N'));
    CollectArm64ProcessorSignature();
    EXPECT_EQ(QueriedNames(), (std::vector<std::string>{"CP 4000", "ProcessorNameString", "ProcessorNameString"}));
    EXPECT_EQ(OfferedSizes(), (std::vector<std::uint32_t>{8, 128, 301}));
}

// The export takes the processor's own source: CPUID where the processor answers it, the
// registry on ARM64. Both are scripted here; only one may be asked.
TEST_F(Arm64ProcessorSignatureTest, TheExportsCollectorTakesTheRegistryExactlyWhereThereIsNoCpuid) {
    Script(Machines[0]);
    fake::Processor().leaves[0] = {0, 0x74736554, 0x5958726F, 0x646E6556};
    fake::Processor().leaves[0x80000000] = {0, 0, 0, 0};
    const std::string signature = AsText(CollectProcessorSignature());
    if constexpr (platform::ProcessorHasCpuid) {
        EXPECT_EQ(signature, "TestVendorXY");
        EXPECT_TRUE(fake::Registry().opened.empty());
    } else {
        EXPECT_EQ(signature, Machines[0].MainIdBytes + Machines[0].Name);
        EXPECT_TRUE(fake::Processor().asked.empty());
    }
}

}  // namespace
}  // namespace vek
