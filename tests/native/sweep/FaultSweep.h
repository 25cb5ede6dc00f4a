#pragma once

// The fault sweep: an export runs once on a scripted machine to count its failure points
// (every platform call that can fail, every allocation of the library's own code), then once
// per point with exactly that point failing. After every run nothing may be held, nothing
// written outside the caller's 32 bytes, and the 32 bytes must be what the sweep's table
// states for that point: untouched, the machine's full answer, or the value that the
// export's contract gives for that failure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drive/DriveQueryPlatform.h"
#include "support/AttributeBytes.h"

namespace vek::sweep {

enum class Outcome {
    Untouched,  // the buffer is as the caller left it
    Full,       // what the machine gives when nothing fails
    Value,      // the framing of Expectation::Bytes
};

// What one failure point makes of the export. A point is known by its label and by which of
// the run's points of that label it is.
struct Expectation {
    std::string Call;    // a label; one that ends with '*' stands for every label it begins
    int Occurrence = 0;  // the n-th point of that label in the run, from 1; 0: each of them
    Outcome Result = Outcome::Untouched;
    AttributeBytes Bytes;  // for Outcome::Value: what the export hands to its framing
    std::uint32_t PriorityClassAfter = platform::PriorityNormal;
};

Expectation Untouched(std::string call, int occurrence = 0);
Expectation Full(std::string call, int occurrence = 0);
Expectation Gives(std::string call, AttributeBytes bytes, int occurrence = 0);

// One export on one machine.
struct ExportSweep {
    std::string Name;                    // the export and the machine, for the messages
    void (*Call)(std::uint8_t* buffer);  // the export, through the boundary's export call
    bool Binding;                        // a digest of its bytes, or a copy of them
    void (*Machine)();                   // resets every fake and scripts the machine
    AttributeBytes FullAnswer;           // what the machine gives when nothing fails, stated apart
    std::vector<Expectation> Table;      // an allocation's row, untouched, is added to every table
};

// Runs the sweep and records a test failure for every point whose run breaks a rule, for a
// point the table does not state, and for a row of the table that no point reached. Prints
// how many points of each kind it covered.
void RunSweep(const ExportSweep& sweep);

// Every fake fresh: no device, key, object, adapter or answer scripted.
void ResetEveryFake();

}  // namespace vek::sweep
