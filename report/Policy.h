#pragma once

// Whether a host that bound its licence on the machine of report A, with a match policy,
// would accept the machine of report B: any, two, most or all of the counted bindings equal
// (counted over those A wrote, or over the ones named), or the weights of the equal bindings
// reaching a threshold. The same decision as VekMatchDigests of include/VekMatchPolicy.h, on
// the digests the reports say the exports wrote.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/ReportFiles.h"
#include "report/ReportFormat.h"

namespace vek::report {

enum class PolicyKind { Any, Two, Most, All, Weights };

struct MatchPolicy {
    PolicyKind Kind = PolicyKind::Most;
    std::string Name;                                       // "most", or the policy file's path
    std::vector<std::string> Bindings;                      // the counted bindings; empty: those report A wrote
    std::vector<std::pair<std::string, unsigned>> Weights;  // Weights: binding and weight
    unsigned Threshold = 0;                                 // Weights: the score needed
};

inline constexpr unsigned MaximumWeight = 1000;  // as VEK_WEIGHT_MAX

// The policy that `--policy argument` names: any, two, most, all, or the path of a JSON file
// {"weights": {"GetBindingMacAddress": 3, ...}, "threshold": 4}. bindings is the list of
// `--bindings` (comma-separated export names), empty when none was given; it goes with the
// four counting policies only. Nothing, with error set, for anything it cannot read.
std::optional<MatchPolicy> ReadPolicy(const std::string& argument, const std::string& bindings, std::string& error);

// A policy file's text, read as ReadPolicy reads the file at `name`.
std::optional<MatchPolicy> PolicyFromJson(const std::string& text, const std::string& name, std::string& error);

struct BindingVote {
    std::string Name;
    bool Counted = false;
    bool Equal = false;  // both reports wrote the same 32 bytes
    bool WrittenA = false, WrittenB = false;
    unsigned Weight = 0;   // what it adds when equal: 1, or its weight
    std::string VerdictA;  // its verdict in report A
};

struct PolicyVote {
    std::vector<BindingVote> Bindings;  // every binding of either report, in report A's order
    unsigned Score = 0;
    unsigned Needed = 0;
    bool Accepted = false;
};

// Both documents must have passed ReportProblem.
PolicyVote VotePolicy(const Json& a, const Json& b, const MatchPolicy& policy);

// The vote, binding by binding, and the decision.
std::string FormatVote(const MatchPolicy& policy, const PolicyVote& vote);

// What `--compare A B [--policy P [--bindings LIST]]` does: without a policy the comparison
// alone (CompareReportFiles); with one the comparison, then the vote, exit 0 when P accepts
// B, 1 when it does not, 2 for a report or policy it cannot read or arguments it does not
// know. args are the program's arguments from "--compare" on.
CompareRun RunCompareCommand(const std::vector<std::string>& args);

// The arguments' form, for a usage message.
inline constexpr const char* CompareUsage =
    "--compare A.json B.json [--policy any|two|most|all|FILE [--bindings NAME,...]]";

}  // namespace vek::report
