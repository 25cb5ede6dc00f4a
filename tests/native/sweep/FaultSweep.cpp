#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "boundary/LibraryDigest.h"
#include "fakes/FailurePoints.h"
#include "fakes/FakeDriveQueryPlatform.h"
#include "fakes/FakeInstallationPlatform.h"
#include "fakes/FakeNetworkPlatform.h"
#include "fakes/FakeProcessorPlatform.h"
#include "fakes/FakeRegistryPlatform.h"
#include "fakes/FakeWmiPlatform.h"
#include "fakes/TestBytes.h"

namespace vek::sweep {
namespace {

// The caller's 32 bytes with guard bytes on either side, all of one pattern before a run.
constexpr std::size_t Guard = 16;
constexpr std::size_t CallerBytes = 32;
constexpr std::uint8_t Pattern = 0xA5;
using GuardedBuffer = std::array<std::uint8_t, Guard + CallerBytes + Guard>;

constexpr const char* AllocationLabel = "operator new";

GuardedBuffer Filled() {
    GuardedBuffer buffer;
    buffer.fill(Pattern);
    return buffer;
}

// What the buffer must hold after a run that gives `bytes` to the export's framing.
GuardedBuffer Framed(bool binding, const AttributeBytes& bytes) {
    GuardedBuffer buffer = Filled();
    if (bytes.empty()) return buffer;
    if (binding) {
        Sha256Digest(bytes.data(), bytes.size(), buffer.data() + Guard);
    } else if (bytes.size() <= CallerBytes) {
        std::memcpy(buffer.data() + Guard, bytes.data(), bytes.size());
    }
    return buffer;
}

// Everything a run may leave behind, one line each; empty when nothing is held.
std::vector<std::string> Leftovers(const fake::FailurePointRun& run, std::uint32_t priorityClass) {
    std::vector<std::string> held;
    auto note = [&](bool bad, std::string what) {
        if (bad) held.push_back(std::move(what));
    };
    const fake::DriveQueryPlatform& devices = fake::DriveQuery();
    note(!devices.openHandles.empty(), std::to_string(devices.openHandles.size()) + " device handle(s) open");
    note(devices.badCloses != 0, "a device handle closed that was not open");
    note(devices.lockHeld != 0, "the drive storage lock held");
    note(devices.lockRetakenByHolder != 0, "the drive storage lock taken again by its holder");
    note(devices.priorityClass != priorityClass, "the process left in priority class " +
                                                     std::to_string(devices.priorityClass) + ", not " +
                                                     std::to_string(priorityClass));
    note(fake::Registry().openKeys != 0, std::to_string(fake::Registry().openKeys) + " registry key(s) open");
    const fake::WmiPlatform& wmi = fake::Wmi();
    note(wmi.LiveReferences != 0, std::to_string(wmi.LiveReferences) + " COM reference(s) held");
    note(wmi.LiveStrings != 0, std::to_string(wmi.LiveStrings) + " COM string(s) not freed");
    note(wmi.LiveValueStrings != 0, std::to_string(wmi.LiveValueStrings) + " VARIANT string(s) not cleared");
    for (const std::string& fault : wmi.Faults) held.push_back("COM misuse: " + fault);
    const fake::NetworkPlatform& network = fake::Network();
    note(network.startups != network.cleanups, std::to_string(network.startups) + " socket start-up(s), " +
                                                   std::to_string(network.cleanups) + " clean-up(s)");
    note(run.LiveAllocations != 0, std::to_string(run.LiveAllocations) + " block(s) of memory still held");
    note(run.Overrun, "the run went on past its budget of failure points: a loop that does not end");
    return held;
}

std::string Describe(const GuardedBuffer& buffer) {
    return test::Hex(buffer.data(), Guard) + " | " + test::Hex(buffer.data() + Guard, CallerBytes) + " | " +
           test::Hex(buffer.data() + Guard + CallerBytes, Guard);
}

bool Matches(const Expectation& row, const std::string& label, int occurrence) {
    if (row.Occurrence != 0 && row.Occurrence != occurrence) return false;
    if (!row.Call.empty() && row.Call.back() == '*') return label.starts_with(row.Call.substr(0, row.Call.size() - 1));
    return label == row.Call;
}

fake::FailurePointRun RunOnce(const ExportSweep& sweep, std::size_t failAt, std::size_t budget, GuardedBuffer& buffer) {
    sweep.Machine();
    buffer = Filled();
    fake::ArmFailurePoints(failAt, budget);
    sweep.Call(buffer.data() + Guard);
    return fake::DisarmFailurePoints();
}

}  // namespace

Expectation Untouched(std::string call, int occurrence) {
    return {std::move(call), occurrence, Outcome::Untouched, {}, platform::PriorityNormal};
}
Expectation Full(std::string call, int occurrence) {
    return {std::move(call), occurrence, Outcome::Full, {}, platform::PriorityNormal};
}
Expectation Gives(std::string call, AttributeBytes bytes, int occurrence) {
    return {std::move(call), occurrence, Outcome::Value, std::move(bytes), platform::PriorityNormal};
}

void ResetEveryFake() {
    fake::ResetInstallation();
    fake::ResetDriveQuery();
    fake::ResetNetwork();
    fake::ResetProcessor();
    fake::ResetRegistry();
    fake::ResetWmi();
}

void RunSweep(const ExportSweep& sweep) {
    SCOPED_TRACE(sweep.Name);
    std::vector<Expectation> table = sweep.Table;
    table.push_back(Untouched(AllocationLabel));
    std::vector<bool> reached(table.size(), false);

    // The run without a failure counts the points and must give the full answer.
    GuardedBuffer buffer;
    const fake::FailurePointRun clean = RunOnce(sweep, 0, 100000, buffer);
    EXPECT_EQ(Describe(buffer), Describe(Framed(sweep.Binding, sweep.FullAnswer))) << "the run without a failure";
    for (const std::string& held : Leftovers(clean, platform::PriorityNormal)) {
        ADD_FAILURE() << "the run without a failure: " << held;
    }
    if (clean.Overrun) return;  // its points are no list to sweep

    std::map<std::string, int> seen;
    std::size_t platformCalls = 0;
    std::size_t allocations = 0;
    // A failure may send the export down a longer road (the next method of the drive chain),
    // never down an endless one.
    const std::size_t budget = 20 * clean.Labels.size() + 1000;
    for (std::size_t point = 1; point <= clean.Labels.size(); ++point) {
        const std::string& label = clean.Labels[point - 1];
        const int occurrence = ++seen[label];
        ++(label == AllocationLabel ? allocations : platformCalls);
        SCOPED_TRACE("failure point " + std::to_string(point) + ": " + label + " #" + std::to_string(occurrence));

        const fake::FailurePointRun run = RunOnce(sweep, point, budget, buffer);
        if (run.Labels.size() < point) {
            ADD_FAILURE() << "the run did not reach the point it was to fail at";
            continue;
        }
        EXPECT_EQ(run.Labels[point - 1], label) << "the runs differ before the failure";
        EXPECT_EQ(run.Failed, point);

        std::size_t row = 0;
        while (row < table.size() && !Matches(table[row], label, occurrence)) ++row;
        if (row == table.size()) {
            ADD_FAILURE() << "the table states no outcome for this point";
            continue;
        }
        reached[row] = true;
        const Expectation& expected = table[row];
        const AttributeBytes none;
        const AttributeBytes& bytes = expected.Result == Outcome::Value  ? expected.Bytes
                                      : expected.Result == Outcome::Full ? sweep.FullAnswer
                                                                         : none;
        EXPECT_EQ(Describe(buffer), Describe(Framed(sweep.Binding, bytes)))
            << "guard bytes | the caller's 32 bytes | guard bytes";
        for (const std::string& held : Leftovers(run, expected.PriorityClassAfter)) ADD_FAILURE() << held;
    }
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (!reached[row]) ADD_FAILURE() << "no failure point reached the table's row for " << table[row].Call;
    }
    std::printf("[  SWEEP   ] %s: %zu failure points, %zu platform calls and %zu allocations\n", sweep.Name.c_str(),
                platformCalls + allocations, platformCalls, allocations);
}

}  // namespace vek::sweep
