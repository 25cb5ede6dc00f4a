#pragma once

// Whether a host that bound its licence on the machine of report A, with a match policy,
// would accept the machine of report B: the same decision as VekMatchDigests of
// include/VekMatchPolicy.h, on the digests the reports say the exports wrote.

#include <string>
#include <vector>

#include "report/Policy.h"
#include "report/ReportModel.h"

namespace vek::report {

struct BindingVote {
    std::string Name;  // as the reports give it
    bool Counted = false;
    bool Equal = false;  // both reports wrote the same 32 bytes
    bool WrittenA = false, WrittenB = false;
    unsigned Weight = 0;  // what it adds when equal: 1, or its weight
    std::optional<VerdictKind> VerdictA;  // its verdict in report A; nothing when A lacks it
};

struct PolicyVote {
    std::vector<BindingVote> Bindings;  // every binding of either report, in report A's order
    unsigned Score = 0;
    unsigned Needed = 0;
    bool Accepted = false;
};

PolicyVote VotePolicy(const Report& a, const Report& b, const MatchPolicy& policy);

}  // namespace vek::report
