#pragma once

// What `--compare A B [--policy P [--bindings NAME,...]]` does, for both programs that offer
// it (VekReport and VekCompare): the arguments, the files read once each, the comparison, the
// vote, and the exit status.

#include <optional>
#include <string>
#include <vector>

#include "report/Policy.h"

namespace vek::report {

// What the command prints and its exit status: 0 when every binding is equal (or the policy
// accepts B), 1 when one differs (or it rejects), 2 when a file or policy cannot be read or
// the arguments are not the command's.
struct CompareRun {
    int Status = 2;
    std::string Output;  // for standard output
    std::string Error;   // for standard error
};

// The comparison of two report files alone.
CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB);

// args are the program's arguments from "--compare" on.
CompareRun RunCompareCommand(const std::vector<std::string>& args);

// The policy that `--policy argument` names: any, two, most, all, or the path of a policy
// file. bindings is the list of `--bindings` (comma-separated export names), empty when none
// was given; it goes with the four counting policies only. Nothing, with error set, for
// anything it cannot read.
std::optional<MatchPolicy> ReadPolicy(const std::string& argument, const std::string& bindings, std::string& error);

// The arguments' form, for a usage message.
inline constexpr const char* CompareUsage =
    "--compare A.json B.json [--policy any|two|most|all|recommended|FILE [--bindings NAME,...]]";

}  // namespace vek::report
