#include "VekMatchPolicy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned Bit(int binding) { return 1u << binding; }

constexpr unsigned Bios = Bit(VEK_BINDING_BIOS);
constexpr unsigned Drive = Bit(VEK_BINDING_HARD_DRIVE);
constexpr unsigned Mac = Bit(VEK_BINDING_MAC_ADDRESS);
constexpr unsigned Board = Bit(VEK_BINDING_MOTHER_BOARD);
constexpr unsigned Processor = Bit(VEK_BINDING_PROCESSOR);
constexpr unsigned Windows = Bit(VEK_BINDING_WINDOWS);
constexpr unsigned Every = (1u << VEK_BINDING_COUNT) - 1;

// Every binding written, each digest of its own bytes.
std::vector<VekBindingDigest> Machine() {
    std::vector<VekBindingDigest> set(VEK_BINDING_COUNT);
    for (std::size_t i = 0; i < set.size(); ++i) {
        std::memset(set[i].Digest, static_cast<int>(0x11 * (i + 1)), sizeof set[i].Digest);
        set[i].Written = 1;
    }
    return set;
}

// The same machine with the bindings of `changed` giving other bytes (one byte is enough) and
// those of `unwritten` left untouched by their exports.
std::vector<VekBindingDigest> Changed(unsigned changed, unsigned unwritten = 0) {
    std::vector<VekBindingDigest> set = Machine();
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (changed & Bit(static_cast<int>(i))) set[i].Digest[31] ^= 0x01;
        if (unwritten & Bit(static_cast<int>(i))) {
            set[i].Written = 0;
            std::memset(set[i].Digest, 0, sizeof set[i].Digest);
        }
    }
    return set;
}

VekMatchPolicy Counting(int kind, unsigned bindings = 0) {
    VekMatchPolicy policy{};
    policy.Kind = kind;
    policy.Bindings = bindings;
    return policy;
}

VekMatchPolicy Weighing(unsigned threshold) {
    VekMatchPolicy policy{};
    policy.Kind = VEK_POLICY_WEIGHTS;
    policy.Weights[VEK_BINDING_MAC_ADDRESS] = 3;
    policy.Weights[VEK_BINDING_HARD_DRIVE] = 2;
    policy.Weights[VEK_BINDING_BIOS] = 1;
    policy.Weights[VEK_BINDING_MOTHER_BOARD] = 1;
    policy.Threshold = threshold;
    return policy;
}

TEST(MatchDigests, VotesEachPolicyOverTheBindingsThatChanged) {
    const struct {
        const char* name;
        VekMatchPolicy policy;
        unsigned storedUnwritten, changed, currentUnwritten;
        int decision;
        unsigned counted, matched, score, needed;
    } cases[] = {
        {"any, nothing changed", Counting(VEK_POLICY_ANY), 0, 0, 0, 1, Every, Every, 8, 1},
        {"all, nothing changed", Counting(VEK_POLICY_ALL), 0, 0, 0, 1, Every, Every, 8, 8},
        {"all, one changed", Counting(VEK_POLICY_ALL), 0, Mac, 0, 0, Every, Every & ~Mac, 7, 8},
        {"most, one changed", Counting(VEK_POLICY_MOST), 0, Mac, 0, 1, Every, Every & ~Mac, 7, 5},
        {"most, four of eight changed", Counting(VEK_POLICY_MOST), 0, 0x0F, 0, 0, Every, 0xF0, 4, 5},
        {"most, three of eight changed", Counting(VEK_POLICY_MOST), 0, 0x07, 0, 1, Every, 0xF8, 5, 5},
        {"two, six changed", Counting(VEK_POLICY_TWO), 0, 0x3F, 0, 1, Every, 0xC0, 2, 2},
        {"two, seven changed", Counting(VEK_POLICY_TWO), 0, Every & ~Processor, 0, 0, Every, Processor, 1, 2},
        {"any, one left", Counting(VEK_POLICY_ANY), 0, Every & ~Processor, 0, 1, Every, Processor, 1, 1},
        {"any, every one changed", Counting(VEK_POLICY_ANY), 0, Every, 0, 0, Every, 0, 0, 1},
        // A binding the export wrote at binding time and not now is not equal.
        {"all, drive lost", Counting(VEK_POLICY_ALL), 0, 0, Drive, 0, Every, Every & ~Drive, 7, 8},
        // Counted over what the stored set has: a drive never written does not count...
        {"all, no drive either time", Counting(VEK_POLICY_ALL), Drive, 0, Drive, 1, Every & ~Drive, Every & ~Drive, 7,
         7},
        {"all, drive appeared", Counting(VEK_POLICY_ALL), Drive, 0, 0, 1, Every & ~Drive, Every & ~Drive, 7, 7},
        // ...unless it is named: then it votes no.
        {"all named, no drive either time", Counting(VEK_POLICY_ALL, Bios | Drive), Drive, 0, Drive, 0, Bios | Drive,
         Bios, 1, 2},
        {"all named, another changed", Counting(VEK_POLICY_ALL, Bios | Board), 0, Mac, 0, 1, Bios | Board, Bios | Board,
         2, 2},
        {"most named, one of three changed", Counting(VEK_POLICY_MOST, Bios | Board | Windows), 0, Windows, 0, 1,
         Bios | Board | Windows, Bios | Board, 2, 2},
        {"all, nothing stored", Counting(VEK_POLICY_ALL), Every, 0, 0, 0, 0, 0, 0, 1},
        {"most, nothing stored", Counting(VEK_POLICY_MOST), Every, 0, 0, 0, 0, 0, 0, 1},
        // Weights: the addresses 3, the drive 2, BIOS and baseboard 1 each; threshold 4.
        {"weights, nothing changed", Weighing(4), 0, 0, 0, 1, Mac | Drive | Bios | Board, Mac | Drive | Bios | Board, 7,
         4},
        {"weights, addresses changed", Weighing(4), 0, Mac, 0, 1, Mac | Drive | Bios | Board, Drive | Bios | Board, 4,
         4},
        {"weights, addresses and drive changed", Weighing(4), 0, Mac | Drive, 0, 0, Mac | Drive | Bios | Board,
         Bios | Board, 2, 4},
        {"weights, unweighted ones changed", Weighing(7), 0, Processor | Windows, 0, 1, Mac | Drive | Bios | Board,
         Mac | Drive | Bios | Board, 7, 7},
        {"weights, drive lost", Weighing(6), 0, 0, Drive, 0, Mac | Drive | Bios | Board, Mac | Bios | Board, 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = Changed(0, c.storedUnwritten);
        const auto current = Changed(c.changed, c.currentUnwritten);
        VekMatchResult result{};
        EXPECT_EQ(VekMatchDigests(stored.data(), current.data(), VEK_BINDING_COUNT, &c.policy, &result), c.decision);
        EXPECT_EQ(result.Counted, c.counted);
        EXPECT_EQ(result.Matched, c.matched);
        EXPECT_EQ(result.Score, c.score);
        EXPECT_EQ(result.Needed, c.needed);
    }
}

// A host that keeps only the first bindings passes fewer; the vote stays among them.
TEST(MatchDigests, CountsOnlyTheEntriesItIsGiven) {
    const auto stored = Changed(0);
    const auto current = Changed(Windows);
    const VekMatchPolicy all = Counting(VEK_POLICY_ALL);
    VekMatchResult result{};
    EXPECT_EQ(VekMatchDigests(stored.data(), current.data(), 3, &all, &result), VEK_MATCH_ACCEPTED);
    EXPECT_EQ(result.Counted, Bios | Drive | Mac);
    EXPECT_EQ(VekMatchDigests(stored.data(), current.data(), VEK_BINDING_COUNT, &all, &result), VEK_MATCH_REJECTED);
}

// Everything the function is handed is checked before it is read. The sets are exactly count
// entries long, so the sanitizer sees any read past them.
TEST(MatchDigests, RefusesNullPointersCountsAndPoliciesOutOfRange) {
    const auto stored = Changed(0);
    const auto current = Changed(0);
    const VekMatchPolicy most = Counting(VEK_POLICY_MOST);
    auto withStored = [](int written) {
        auto set = Changed(0);
        set[VEK_BINDING_VIDEO].Written = written;
        return set;
    };
    auto policy = [](auto change) {
        VekMatchPolicy p = Counting(VEK_POLICY_ANY);
        change(p);
        return p;
    };
    const auto badWritten = withStored(2);
    const auto negativeWritten = withStored(-1);
    const std::vector<VekBindingDigest> three(stored.begin(), stored.begin() + 3);

    const struct {
        const char* name;
        const VekBindingDigest* stored;
        const VekBindingDigest* current;
        std::size_t count;
        VekMatchPolicy policy;
        bool nullPolicy;
    } cases[] = {
        {"null stored", nullptr, current.data(), VEK_BINDING_COUNT, most, false},
        {"null current", stored.data(), nullptr, VEK_BINDING_COUNT, most, false},
        {"null policy", stored.data(), current.data(), VEK_BINDING_COUNT, most, true},
        {"count 0", stored.data(), current.data(), 0, most, false},
        {"count above the bindings", stored.data(), current.data(), VEK_BINDING_COUNT + 1, most, false},
        {"largest count", stored.data(), current.data(), SIZE_MAX, most, false},
        {"written 2", badWritten.data(), current.data(), VEK_BINDING_COUNT, most, false},
        {"written -1 now", stored.data(), negativeWritten.data(), VEK_BINDING_COUNT, most, false},
        {"kind 0", stored.data(), current.data(), VEK_BINDING_COUNT, Counting(0), false},
        {"kind after weights", stored.data(), current.data(), VEK_BINDING_COUNT, Counting(VEK_POLICY_WEIGHTS + 1),
         false},
        {"a binding after the last", stored.data(), current.data(), VEK_BINDING_COUNT,
         Counting(VEK_POLICY_ANY, Bit(VEK_BINDING_COUNT)), false},
        {"a binding beyond count", three.data(), three.data(), 3, Counting(VEK_POLICY_ANY, Board), false},
        {"weights with bindings", stored.data(), current.data(), VEK_BINDING_COUNT, policy([](VekMatchPolicy& p) {
             p = Weighing(4);
             p.Bindings = Bios;
         }),
         false},
        {"weight above the largest", stored.data(), current.data(), VEK_BINDING_COUNT, policy([](VekMatchPolicy& p) {
             p = Weighing(4);
             p.Weights[VEK_BINDING_VIDEO] = VEK_WEIGHT_MAX + 1;
         }),
         false},
        {"weight beyond count", three.data(), three.data(), 3, Weighing(1), false},
        {"threshold 0", stored.data(), current.data(), VEK_BINDING_COUNT, Weighing(0), false},
        {"threshold above the sum", stored.data(), current.data(), VEK_BINDING_COUNT, Weighing(8), false},
        {"any with a threshold", stored.data(), current.data(), VEK_BINDING_COUNT,
         policy([](VekMatchPolicy& p) { p.Threshold = 1; }), false},
        {"all with a weight", stored.data(), current.data(), VEK_BINDING_COUNT, policy([](VekMatchPolicy& p) {
             p.Kind = VEK_POLICY_ALL;
             p.Weights[0] = 1;
         }),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VekMatchResult result;
        std::memset(&result, 0xAB, sizeof result);
        EXPECT_EQ(VekMatchDigests(c.stored, c.current, c.count, c.nullPolicy ? nullptr : &c.policy, &result),
                  VEK_MATCH_REFUSED);
        EXPECT_EQ(result.Counted | result.Matched | result.Score | result.Needed, 0u);
    }
    EXPECT_EQ(VekMatchDigests(stored.data(), current.data(), VEK_BINDING_COUNT, &most, nullptr), VEK_MATCH_REFUSED);
}

TEST(RecommendedPolicy, IsMostOfTheMachineBindingsTheStoredSetHas) {
    const struct {
        const char* name;
        unsigned unwritten;
        std::size_t count;
        unsigned bindings;
    } cases[] = {
        {"every binding written", 0, VEK_BINDING_COUNT, Bios | Drive | Mac | Board | Windows},
        {"no drive serial", Drive, VEK_BINDING_COUNT, Bios | Mac | Board | Windows},
        {"only the first three kept", 0, 3, Bios | Drive | Mac},
        {"none of them written", Bios | Drive | Mac | Board | Windows, VEK_BINDING_COUNT,
         Bios | Drive | Mac | Board | Windows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = Changed(0, c.unwritten);
        VekMatchPolicy policy;
        std::memset(&policy, 0xAB, sizeof policy);
        ASSERT_EQ(VekRecommendedPolicy(stored.data(), c.count, &policy), 1);
        EXPECT_EQ(policy.Kind, VEK_POLICY_MOST);
        EXPECT_EQ(policy.Bindings, c.bindings);
        EXPECT_EQ(policy.Threshold, 0u);
        for (unsigned weight : policy.Weights) EXPECT_EQ(weight, 0u);
        VekMatchResult result{};
        EXPECT_NE(VekMatchDigests(stored.data(), stored.data(), c.count, &policy, &result), VEK_MATCH_REFUSED);
    }
    // A set with none of them is voted on them and never accepted.
    const auto bare = Changed(0, Bios | Drive | Mac | Board | Windows);
    VekMatchPolicy policy{};
    ASSERT_EQ(VekRecommendedPolicy(bare.data(), VEK_BINDING_COUNT, &policy), 1);
    VekMatchResult result{};
    EXPECT_EQ(VekMatchDigests(bare.data(), bare.data(), VEK_BINDING_COUNT, &policy, &result), VEK_MATCH_REJECTED);

    const auto stored = Changed(0);
    VekMatchPolicy untouched{};
    untouched.Kind = 42;
    EXPECT_EQ(VekRecommendedPolicy(nullptr, VEK_BINDING_COUNT, &untouched), 0);
    EXPECT_EQ(VekRecommendedPolicy(stored.data(), 0, &untouched), 0);
    EXPECT_EQ(VekRecommendedPolicy(stored.data(), VEK_BINDING_COUNT + 1, &untouched), 0);
    EXPECT_EQ(VekRecommendedPolicy(stored.data(), VEK_BINDING_COUNT, nullptr), 0);
    EXPECT_EQ(untouched.Kind, 42);
}

}  // namespace
