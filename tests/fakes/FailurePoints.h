#pragma once

// One count of failure points across every fake, for a sweep that makes each point fail in
// turn. While a run is armed on a thread, each platform call that can fail on Windows and
// each allocation of the library's own code is one point, numbered from 1 in the order they
// happen; the armed point fails as it does on Windows (each fake says how), or, for an
// allocation, throws std::bad_alloc as when memory runs out. Work inside a fake, its own
// allocations included, is not counted.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vek::fake {

// What one armed run made.
struct FailurePointRun {
    std::vector<std::string> Labels;  // every point in order: "CreateFileA \\.\PhysicalDrive0", "operator new", ...
    std::size_t Failed = 0;           // the point that was made to fail, 0 when none was reached
    std::size_t LiveAllocations = 0;  // blocks the library allocated during the run and still holds
    bool Overrun = false;             // more points than the budget: a loop that does not end
};

// Starts counting on this thread. The point failAt fails (0: none). A run that reaches more
// than budget points is ended: each later platform call that may throw throws RunOverran and
// each later allocation fails, the export's catch-all stops them, and the run says it
// overran, so that a loop never hangs a sweep.
void ArmFailurePoints(std::size_t failAt, std::size_t budget = 100000);

struct RunOverran {};

// Stops counting and gives what the run made.
FailurePointRun DisarmFailurePoints();

// Entered first by every fake platform function: while it lives, allocations are the fake's
// own and are not counted.
class FakeCall {
public:
    FakeCall();
    ~FakeCall();
    FakeCall(const FakeCall&) = delete;
    FakeCall& operator=(const FakeCall&) = delete;

    // Counts a call that can fail on Windows as a failure point, labelled with the Windows
    // call and what it was asked; true when it is the armed point, and the fake then answers
    // as the failing Windows call does. A call the library makes from a destructor passes
    // mayThrow false: it never ends an overrun run.
    bool Fails(std::string_view call, std::string_view detail = {}, bool mayThrow = true);
};

// For the replaced operator new and delete: whether this allocation is the armed point, and
// the blocks allocated and freed while a run is armed. None of them allocates.
bool AllocationFails();
void NoteAllocation(void* block);
void NoteRelease(void* block);

}  // namespace vek::fake
