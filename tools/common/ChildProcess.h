#pragma once

// The one way the programs start another program: a child whose standard output is read
// whole through a pipe, with its command line quoted argument by argument.

#include <string>
#include <vector>

namespace vek::tools {

struct ChildRun {
    bool Ran = false;            // started, waited for, and its exit code read
    unsigned long Error = 0;     // the system's error code when it did not run
    unsigned long ExitCode = 0;  // when it ran
    std::string Output;          // its standard output, whole
};

// Starts program (a path, or a name that the system's search finds) with the arguments,
// standard input and error shared with this process, and waits for it to end.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace vek::tools
