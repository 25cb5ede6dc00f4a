#include "report/Vote.h"

#include <algorithm>

#include "report/Verdict.h"

namespace vek::report {

PolicyVote VotePolicy(const Report& a, const Report& b, const MatchPolicy& policy) {
    std::vector<std::string> names;
    for (const Report* report : {&a, &b}) {
        for (const ExportRecord& entry : report->Exports) {
            if (entry.Binding && std::find(names.begin(), names.end(), entry.Name) == names.end()) {
                names.push_back(entry.Name);
            }
        }
    }
    PolicyVote vote;
    unsigned counted = 0;
    for (const std::string& name : names) {
        const ExportRecord* inA = FindEntry(a, name);
        const ExportRecord* inB = FindEntry(b, name);
        BindingVote binding;
        binding.Name = name;
        binding.WrittenA = inA != nullptr && inA->Written.has_value();
        binding.WrittenB = inB != nullptr && inB->Written.has_value();
        // Equal as the comparison finds it, and written by both: nothing vouches for nothing.
        binding.Equal = binding.WrittenA && binding.WrittenB && SameWritten(*inA, *inB);
        if (inA != nullptr) binding.VerdictA = VerdictOf(*inA).Kind;
        if (policy.Kind == PolicyKind::Weights) {
            const auto weight = std::find_if(policy.Weights.begin(), policy.Weights.end(),
                                             [&](const auto& w) { return w.first == name; });
            binding.Weight = weight != policy.Weights.end() ? weight->second : 0;
            binding.Counted = binding.Weight > 0;
        } else {
            binding.Weight = 1;
            binding.Counted = policy.Bindings.empty()
                                  ? binding.WrittenA && (!policy.MachineBindingsOnly || IsMachineBinding(name))
                                  : std::find(policy.Bindings.begin(), policy.Bindings.end(), name) !=
                                        policy.Bindings.end();
        }
        if (binding.Counted) {
            ++counted;
            if (binding.Equal) vote.Score += binding.Weight;
        }
        vote.Bindings.push_back(std::move(binding));
    }
    switch (policy.Kind) {
        case PolicyKind::Any:
            vote.Needed = 1;
            break;
        case PolicyKind::Two:
            vote.Needed = 2;
            break;
        case PolicyKind::Most:
            vote.Needed = counted / 2 + 1;
            break;
        case PolicyKind::All:
            vote.Needed = std::max(counted, 1u);  // all of none vouches for nothing
            break;
        case PolicyKind::Weights:
            vote.Needed = policy.Threshold;
            break;
    }
    vote.Accepted = vote.Score >= vote.Needed;
    return vote;
}

}  // namespace vek::report
