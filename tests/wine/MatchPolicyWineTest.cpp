// The match decision that hosts compile in, fed with the digests the DLL really writes: read
// twice they match under every policy, and with one binding changed or lost at a time each
// policy votes as its rule says.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Library.h"
#include "VekMatchPolicy.h"
#include "boundary/HostBindings.h"

namespace vek::wine {
namespace {

// What a host keeps: each binding export called on zeros and on 0xFF bytes; it wrote a
// digest when both buffers hold the same bytes.
std::vector<VekBindingDigest> ReadBindings() {
    std::vector<VekBindingDigest> set(VEK_BINDING_COUNT);
    for (int i = 0; i < VEK_BINDING_COUNT; ++i) {
        const ExportEntry& entry = *BindingExports[i];
        unsigned char zeros[32], ones[32];
        std::memset(zeros, 0x00, sizeof zeros);
        std::memset(ones, 0xFF, sizeof ones);
        Function(entry.Name)(zeros);
        Function(entry.Name)(ones);
        set[i].Written = std::memcmp(zeros, ones, sizeof zeros) == 0 ? 1 : 0;
        if (set[i].Written) std::memcpy(set[i].Digest, zeros, sizeof zeros);
    }
    return set;
}

unsigned Written(const std::vector<VekBindingDigest>& set) {
    unsigned bits = 0;
    for (int i = 0; i < VEK_BINDING_COUNT; ++i) {
        if (set[i].Written) bits |= VEK_BINDING_BIT(i);
    }
    return bits;
}

int Count(unsigned bits) {
    int n = 0;
    for (; bits != 0; bits &= bits - 1) ++n;
    return n;
}

class MatchPolicyUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        stored_ = ReadBindings();
        again_ = ReadBindings();
    }
    void TearDown() override { CoUninitialize(); }

    std::vector<VekBindingDigest> stored_, again_;
};

VekMatchPolicy Counting(int kind) {
    VekMatchPolicy policy{};
    policy.Kind = kind;
    return policy;
}

VekMatchPolicy Weighing() {
    VekMatchPolicy policy{};
    policy.Kind = VEK_POLICY_WEIGHTS;
    policy.Weights[VEK_BINDING_MAC_ADDRESS] = 3;
    policy.Weights[VEK_BINDING_BIOS] = 2;
    policy.Weights[VEK_BINDING_MOTHER_BOARD] = 1;
    policy.Weights[VEK_BINDING_WINDOWS] = 1;
    policy.Threshold = 4;
    return policy;
}

TEST_F(MatchPolicyUnderWine, TheSameMachineReadTwiceMatchesUnderEveryPolicy) {
    // Wine gives no drive serial; the other seven bindings are written.
    ASSERT_GE(Count(Written(stored_)), 3);
    VekMatchPolicy recommended{};
    ASSERT_EQ(VekRecommendedPolicy(stored_.data(), VEK_BINDING_COUNT, &recommended), 1);
    for (const VekMatchPolicy& policy : {Counting(VEK_POLICY_ANY), Counting(VEK_POLICY_TWO), Counting(VEK_POLICY_MOST),
                                         Counting(VEK_POLICY_ALL), Weighing(), recommended}) {
        SCOPED_TRACE(policy.Kind);
        VekMatchResult result{};
        EXPECT_EQ(VekMatchDigests(stored_.data(), again_.data(), VEK_BINDING_COUNT, &policy, &result),
                  VEK_MATCH_ACCEPTED);
        EXPECT_EQ(result.Matched, result.Counted);
    }
}

TEST_F(MatchPolicyUnderWine, EachPolicyVotesOnOneBindingChangedAtATime) {
    const unsigned written = Written(stored_);
    VekMatchPolicy recommended{};
    ASSERT_EQ(VekRecommendedPolicy(stored_.data(), VEK_BINDING_COUNT, &recommended), 1);
    // Whether the policy should accept when the counted bindings `counted` lose `changed`:
    // the rule of each kind, stated over the counts.
    const struct {
        const char* name;
        VekMatchPolicy policy;
        std::function<bool(unsigned counted, unsigned left)> accepts;
    } policies[] = {
        {"any", Counting(VEK_POLICY_ANY), [](unsigned, unsigned left) { return Count(left) >= 1; }},
        {"two", Counting(VEK_POLICY_TWO), [](unsigned, unsigned left) { return Count(left) >= 2; }},
        {"most", Counting(VEK_POLICY_MOST),
         [](unsigned counted, unsigned left) { return 2 * Count(left) > Count(counted); }},
        {"all", Counting(VEK_POLICY_ALL), [](unsigned counted, unsigned left) { return left == counted; }},
        {"recommended", recommended, [](unsigned counted, unsigned left) { return 2 * Count(left) > Count(counted); }},
        {"weights", Weighing(),
         [](unsigned, unsigned left) {
             const unsigned weights[] = {2, 0, 3, 1, 0, 0, 0, 1};
             unsigned sum = 0;
             for (int i = 0; i < VEK_BINDING_COUNT; ++i) {
                 if (left & VEK_BINDING_BIT(i)) sum += weights[i];
             }
             return sum >= 4;
         }},
    };
    for (int changed = 0; changed < VEK_BINDING_COUNT; ++changed) {
        if (!(written & VEK_BINDING_BIT(changed))) continue;
        for (const bool lost : {false, true}) {
            std::vector<VekBindingDigest> current = again_;
            if (lost) {
                current[changed].Written = 0;
            } else {
                // Another binding's real digest in its place.
                const int other = (changed + 1) % VEK_BINDING_COUNT;
                std::memcpy(current[changed].Digest, again_[other].Written ? again_[other].Digest : again_[0].Digest,
                            32);
                current[changed].Digest[0] ^= 0x5A;
            }
            for (const auto& p : policies) {
                SCOPED_TRACE(std::string(p.name) + ", " + BindingExports[changed]->Name +
                             (lost ? " lost" : " changed"));
                VekMatchResult result{};
                const int decision =
                    VekMatchDigests(stored_.data(), current.data(), VEK_BINDING_COUNT, &p.policy, &result);
                const unsigned counted = result.Counted;
                const unsigned left = counted & ~VEK_BINDING_BIT(changed);
                if (p.policy.Kind != VEK_POLICY_WEIGHTS && p.policy.Bindings == 0) {
                    EXPECT_EQ(counted, written);
                }
                EXPECT_EQ(result.Matched, left);
                EXPECT_EQ(decision, p.accepts(counted, left) ? VEK_MATCH_ACCEPTED : VEK_MATCH_REJECTED);
            }
        }
    }
}

}  // namespace
}  // namespace vek::wine
