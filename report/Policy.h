#pragma once

// A host's match policy, as the comparison votes with it: any, two, most or all of the
// counted bindings equal (counted over those report A wrote, or over the ones named), or the
// weights of the equal bindings reaching a threshold. The same policies as VekMatchPolicy of
// include/VekMatchPolicy.h.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek::report {

enum class PolicyKind { Any, Two, Most, All, Weights };

struct MatchPolicy {
    PolicyKind Kind = PolicyKind::Most;
    std::string Name;                                       // "most", or the policy file's path
    std::vector<std::string> Bindings;                      // the counted bindings; empty: those report A wrote
    bool MachineBindingsOnly = false;                       // of those report A wrote, only the machine's own
    std::vector<std::pair<std::string, unsigned>> Weights;  // Weights: binding and weight
    unsigned Threshold = 0;                                 // Weights: the score needed
};

inline constexpr unsigned MaximumWeight = 1000;  // as VEK_WEIGHT_MAX

// "any", "two", "most", "all" or "weights".
std::string_view PolicyName(PolicyKind kind);

// The counting policy of that name (any, two, most, all); nothing for another name.
std::optional<PolicyKind> CountingPolicyNamed(std::string_view name);

// True for the name of an export of the table that writes a digest.
bool IsBindingName(std::string_view name);

// True for a binding among VEK_MACHINE_BINDINGS, those the recommended default counts.
bool IsMachineBinding(std::string_view name);

// The name of the hosts' recommended default: most of the machine's own bindings that report A
// wrote, as VekRecommendedPolicy chooses it for a stored set.
inline constexpr std::string_view RecommendedPolicyName = "recommended";
MatchPolicy RecommendedPolicy();

// A policy file's text {"weights": {"GetBindingMacAddress": 3, ...}, "threshold": 4}, the
// file named `name`; nothing, with error saying why in one line, for anything else.
std::optional<MatchPolicy> PolicyFromJson(const std::string& text, const std::string& name, std::string& error);

}  // namespace vek::report
