#pragma once

// The one way the programs and the tests start another program: a child whose standard
// output is read whole through a pipe, with its command line quoted argument by argument.

#include <string>
#include <vector>

namespace vek::tools {

struct ChildRun {
    bool Ran = false;            // started, waited for, and its exit code read
    bool TimedOut = false;       // ended by the time limit (Ran is false, Output what came)
    unsigned long Error = 0;     // the system's error code when it did not run
    unsigned long ExitCode = 0;  // when it ran
    std::string Output;          // its standard output (and error, when merged), whole
};

struct ChildOptions {
    // 0: wait for the child however long it runs. Otherwise the child is ended after that
    // many milliseconds, and the output is what it wrote until then; a process the child
    // started and left running does not hold the run up either.
    unsigned long TimeLimitMs = 0;
    // Its standard error goes into Output too, not to this process's.
    bool MergeStandardError = false;
};

// Starts program (a path, or a name that the system's search finds) with the arguments,
// standard input (and error, unless merged) shared with this process, and waits for it to end.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  const ChildOptions& options = {});

}  // namespace vek::tools
