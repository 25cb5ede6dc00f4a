#include "fakes/FailurePoints.h"

#include <algorithm>

namespace vek::fake {
namespace {

constexpr std::size_t LiveLimit = 4096;

// Plain data only: operator new reads it, also before and after the thread's other objects
// live.
struct Counting {
    bool armed;
    int inFake;  // nesting of fake calls and of this file's own work
    std::size_t points;
    std::size_t failAt;
    std::size_t budget;
    std::size_t failed;
    bool overrun;
    std::size_t liveCount;
    bool liveOverflow;
    void* live[LiveLimit];
};

thread_local constinit Counting counting{};
thread_local std::vector<std::string> labels;

// Counts one point; true when it is the armed one. Runs inside a fake's own work.
bool CountPoint(std::string label) {
    ++counting.points;
    labels.push_back(std::move(label));
    if (counting.points > counting.budget) {
        counting.overrun = true;
        return false;
    }
    if (counting.points != counting.failAt) return false;
    counting.failed = counting.points;
    return true;
}

}  // namespace

void ArmFailurePoints(std::size_t failAt, std::size_t budget) {
    labels.clear();
    labels.reserve(256);
    counting = Counting{};
    counting.failAt = failAt;
    counting.budget = budget;
    counting.armed = true;
}

FailurePointRun DisarmFailurePoints() {
    counting.armed = false;
    FailurePointRun run;
    run.Labels = std::move(labels);
    labels = {};
    run.Failed = counting.failed;
    // A block the table could not hold was never seen freed: count it as held.
    run.LiveAllocations = counting.liveCount + (counting.liveOverflow ? 1 : 0);
    run.Overrun = counting.overrun;
    return run;
}

FakeCall::FakeCall() { ++counting.inFake; }

FakeCall::~FakeCall() { --counting.inFake; }

bool FakeCall::Fails(std::string_view call, std::string_view detail, bool mayThrow) {
    if (!counting.armed || counting.inFake != 1) return false;
    std::string label(call);
    if (!detail.empty()) label.append(" ").append(detail);
    const bool fails = CountPoint(std::move(label));
    if (counting.overrun && mayThrow) throw RunOverran();
    return fails;
}

bool AllocationFails() {
    if (!counting.armed || counting.inFake != 0) return false;
    ++counting.inFake;
    const bool fails = CountPoint("operator new");
    --counting.inFake;
    // Past the budget every allocation fails, as operator new may: the run ends.
    return fails || counting.overrun;
}

void NoteAllocation(void* block) {
    if (!counting.armed || counting.inFake != 0) return;
    if (counting.liveCount == LiveLimit) {
        counting.liveOverflow = true;
        return;
    }
    counting.live[counting.liveCount++] = block;
}

void NoteRelease(void* block) {
    if (!counting.armed || block == nullptr) return;
    void** end = counting.live + counting.liveCount;
    void** found = std::find(counting.live, end, block);
    if (found == end) return;
    *found = end[-1];
    --counting.liveCount;
}

}  // namespace vek::fake
