#include "report/VoteScreen.h"

#include "report/ReportText.h"
#include "report/Screen.h"
#include "report/Verdict.h"

namespace vek::report {

std::string FormatVote(const MatchPolicy& policy, const PolicyVote& vote) {
    const bool weighed = policy.Kind == PolicyKind::Weights;
    const std::string name = Escaped(policy.Name);
    unsigned counted = 0;
    for (const BindingVote& b : vote.Bindings) counted += b.Counted ? 1 : 0;
    std::string out = "policy " +
                      (weighed ? name + " (weights, threshold " + std::to_string(policy.Threshold) + ")"
                               : name) +
                      ", counted over " +
                      (weighed                        ? std::string("the weighed bindings")
                       : !policy.Bindings.empty()     ? std::string("the bindings named")
                       : policy.MachineBindingsOnly ? std::string("the machine's own bindings report A wrote")
                                                      : std::string("the bindings report A wrote")) +
                      ":\n";
    for (const BindingVote& b : vote.Bindings) {
        std::string state = b.Equal ? "equal" : !b.WrittenA ? "not in A" : !b.WrittenB ? "not in B" : "differs";
        std::string line = "    " + Padded(Escaped(b.Name), NameWidth) + " " + Padded(state, 9);
        if (!b.Counted) {
            line += "not counted";
        } else if (weighed) {
            line.append("+").append(std::to_string(b.Equal ? b.Weight : 0));
            line.append(" (weight ").append(std::to_string(b.Weight)).append(")");
        } else {
            line += b.Equal ? "yes" : "no";
        }
        const std::string verdict = b.VerdictA ? std::string(VerdictName(*b.VerdictA)) : "missing";
        out += Padded(line, 58) + "(" + verdict + " in A)\n";
    }
    const std::string score = weighed
                                  ? "weight " + std::to_string(vote.Score) + " of the equal bindings"
                                  : std::to_string(vote.Score) + " of " + std::to_string(counted) + " counted equal";
    return out + (vote.Accepted ? "accepted: " : "rejected: ") + score + ", " + std::to_string(vote.Needed) +
           " needed\n";
}

}  // namespace vek::report
