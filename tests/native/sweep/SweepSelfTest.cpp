// The sweep itself, on a tiny operation with one fault planted at a time: a key left open on
// one error path, the caller's buffer written before a later call fails, and a call retried
// while it fails. Each must show in the sweep's failures at the point that exposes it, and
// the operation without a fault must sweep clean.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultSweep.h"
#include "boundary/Framing.h"
#include "collectors/RegistryPlatform.h"
#include "fakes/FakeRegistryPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

enum class Plant { None, SkippedRelease, EarlyWrite, Retry };
Plant plant = Plant::None;

constexpr char PlantedKey[] = "SOFTWARE\\Vek";

// Reads one small registry value, closing its key by hand.
AttributeBytes ReadValue() {
    const platform::RegistryKey key = platform::OpenLocalMachineKey(PlantedKey, platform::KeyQueryValue);
    if (key == platform::NoRegistryKey) return {};
    std::uint8_t value[8] = {};
    std::uint32_t size = sizeof value;
    long result = platform::QueryRegistryValue(key, "Planted", nullptr, value, &size);
    while (plant == Plant::Retry && result != 0) {
        result = platform::QueryRegistryValue(key, "Planted", nullptr, value, &size);
    }
    if (result != 0) {
        if (plant != Plant::SkippedRelease) platform::CloseRegistryKey(key);
        return {};
    }
    platform::CloseRegistryKey(key);
    return AttributeBytes(value, value + std::min<std::uint32_t>(size, sizeof value));
}

// A display export of that value.
void TinyExport(std::uint8_t* buffer) {
    try {
        if (plant == Plant::EarlyWrite) buffer[0] = 0;  // a terminator first, then the value
        WriteDisplayBytes(ReadValue(), CallerBuffer(buffer, CallerBufferSize));
    } catch (...) {}
}

void ValueMachine() {
    sweep::ResetEveryFake();
    fake::Registry().keys[PlantedKey] = {};
    fake::Registry().answers[{PlantedKey, "Planted"}] = {{0, test::Bytes("val"), 3}};
}

void MissingValueMachine() {
    sweep::ResetEveryFake();
    fake::Registry().keys[PlantedKey] = {};
}

sweep::ExportSweep TinySweep(void (*machine)()) {
    return {
        "a tiny planted export",
        TinyExport,
        false,
        machine,
        test::Bytes("val"),
        {sweep::Untouched(std::string("RegOpenKeyExA ") + PlantedKey), sweep::Untouched("RegQueryValueExA Planted")}};
}

// The sweep's failure messages, kept from failing this test.
std::vector<std::string> SweepFailures(void (*machine)()) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        sweep::RunSweep(TinySweep(machine));
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

bool AnyHas(const std::vector<std::string>& messages, const std::string& first, const std::string& second) {
    for (const std::string& message : messages) {
        if (message.find(first) != std::string::npos && message.find(second) != std::string::npos) return true;
    }
    return false;
}

TEST(FaultSweepHarness, SeesEachPlantedFaultAtThePointThatExposesIt) {
    const struct {
        const char* name;
        Plant plant;
        void (*machine)();
        const char* point;  // the failure point named in the message
        const char* shows;  // what the message says
    } cases[] = {
        {"a key left open when the query fails", Plant::SkippedRelease, ValueMachine, "RegQueryValueExA Planted #1",
         "1 registry key(s) open"},
        {"the buffer written before the key opens", Plant::EarlyWrite, ValueMachine, "RegOpenKeyExA", "guard bytes |"},
        {"the buffer written before an allocation fails", Plant::EarlyWrite, ValueMachine, "operator new",
         "guard bytes |"},
        {"a failed query retried", Plant::Retry, ValueMachine, "RegQueryValueExA Planted #1", "guard bytes |"},
        {"a query retried for as long as the value is missing", Plant::Retry, MissingValueMachine,
         "the run without a failure", "a loop that does not end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plant = c.plant;
        const std::vector<std::string> failures = SweepFailures(c.machine);
        EXPECT_TRUE(AnyHas(failures, c.point, c.shows))
            << failures.size() << " failures, the first: " << (failures.empty() ? "" : failures.front());
    }
    plant = Plant::None;
}

TEST(FaultSweepHarness, PassesTheOperationWithoutAFault) {
    plant = Plant::None;
    EXPECT_EQ(SweepFailures(ValueMachine), std::vector<std::string>());
}

}  // namespace
}  // namespace vek
