/* The match decision of VekMatchPolicy.h. Plain C, no allocation, nothing read before every
 * pointer and count has been checked. */
#include "VekMatchPolicy.h"

#include <string.h>

static unsigned BindingsBelow(size_t count) { return (1u << count) - 1u; }

static unsigned WrittenBindings(const VekBindingDigest* set, size_t count) {
    unsigned bits = 0;
    size_t i;
    for (i = 0; i < count; ++i) {
        if (set[i].Written) bits |= VEK_BINDING_BIT(i);
    }
    return bits;
}

static int SetIsValid(const VekBindingDigest* set, size_t count) {
    size_t i;
    for (i = 0; i < count; ++i) {
        if (set[i].Written != 0 && set[i].Written != 1) return 0;
    }
    return 1;
}

static int CountIsValid(size_t count) { return count >= 1 && count <= VEK_BINDING_COUNT; }

/* The policy's shape, checked before any of it is used; *weightSum receives the weights' sum. */
static int PolicyIsValid(const VekMatchPolicy* policy, size_t count, unsigned* weightSum) {
    unsigned sum = 0;
    size_t i;
    for (i = 0; i < VEK_BINDING_COUNT; ++i) {
        if (policy->Weights[i] > VEK_WEIGHT_MAX) return 0;
        if (i >= count && policy->Weights[i] != 0) return 0;
        sum += policy->Weights[i];
    }
    *weightSum = sum;
    switch (policy->Kind) {
        case VEK_POLICY_ANY:
        case VEK_POLICY_TWO:
        case VEK_POLICY_MOST:
        case VEK_POLICY_ALL:
            return (policy->Bindings & ~BindingsBelow(count)) == 0 && sum == 0 && policy->Threshold == 0;
        case VEK_POLICY_WEIGHTS:
            return policy->Bindings == 0 && policy->Threshold >= 1 && policy->Threshold <= sum;
        default:
            return 0;
    }
}

int VekMatchDigests(const VekBindingDigest* stored, const VekBindingDigest* current, size_t count,
                    const VekMatchPolicy* policy, VekMatchResult* result) {
    VekMatchResult out = {0, 0, 0, 0};
    unsigned weightSum = 0;
    unsigned counted;
    size_t i;
    if (result != NULL) *result = out;
    if (stored == NULL || current == NULL || policy == NULL || result == NULL) return VEK_MATCH_REFUSED;
    if (!CountIsValid(count) || !SetIsValid(stored, count) || !SetIsValid(current, count)) return VEK_MATCH_REFUSED;
    if (!PolicyIsValid(policy, count, &weightSum)) return VEK_MATCH_REFUSED;

    if (policy->Kind == VEK_POLICY_WEIGHTS) {
        counted = 0;
        for (i = 0; i < count; ++i) {
            if (policy->Weights[i] != 0) counted |= VEK_BINDING_BIT(i);
        }
    } else {
        counted = policy->Bindings != 0 ? policy->Bindings : WrittenBindings(stored, count);
    }
    out.Counted = counted;
    for (i = 0; i < count; ++i) {
        if (!(counted & VEK_BINDING_BIT(i))) continue;
        if (!stored[i].Written || !current[i].Written) continue;
        if (memcmp(stored[i].Digest, current[i].Digest, sizeof stored[i].Digest) != 0) continue;
        out.Matched |= VEK_BINDING_BIT(i);
        out.Score += policy->Kind == VEK_POLICY_WEIGHTS ? policy->Weights[i] : 1u;
    }

    {
        unsigned total = 0;
        for (i = 0; i < count; ++i) {
            if (counted & VEK_BINDING_BIT(i)) ++total;
        }
        switch (policy->Kind) {
            case VEK_POLICY_ANY:
                out.Needed = 1;
                break;
            case VEK_POLICY_TWO:
                out.Needed = 2;
                break;
            case VEK_POLICY_MOST:
                out.Needed = total / 2 + 1;
                break;
            case VEK_POLICY_ALL:
                /* Nothing counted vouches for nothing: all of none is not a match. */
                out.Needed = total > 0 ? total : 1;
                break;
            default:
                out.Needed = policy->Threshold;
                break;
        }
    }
    *result = out;
    return out.Score >= out.Needed ? VEK_MATCH_ACCEPTED : VEK_MATCH_REJECTED;
}

int VekRecommendedPolicy(const VekBindingDigest* stored, size_t count, VekMatchPolicy* policy) {
    unsigned machine;
    unsigned chosen;
    if (stored == NULL || policy == NULL || !CountIsValid(count) || !SetIsValid(stored, count)) return 0;
    machine = VEK_MACHINE_BINDINGS & BindingsBelow(count);
    chosen = machine & WrittenBindings(stored, count);
    memset(policy, 0, sizeof *policy);
    policy->Kind = VEK_POLICY_MOST;
    /* A set without any of them is still voted on them, and so never accepted. */
    policy->Bindings = chosen != 0 ? chosen : machine;
    return 1;
}
