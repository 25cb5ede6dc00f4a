#pragma once

// The vote of a match policy as a terminal of 100 columns shows it.

#include <string>

#include "report/Vote.h"

namespace vek::report {

// The vote, binding by binding, and the decision.
std::string FormatVote(const MatchPolicy& policy, const PolicyVote& vote);

}  // namespace vek::report
