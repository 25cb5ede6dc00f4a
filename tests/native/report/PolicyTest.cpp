#include "report/Policy.h"

#include <gtest/gtest.h>

#include "report/ReportReader.h"
#include "report/Vote.h"
#include "tools/report/CompareCommand.h"

#include <cstring>
#include <string>
#include <vector>

#include "VekMatchPolicy.h"
#include "boundary/HostBindings.h"
#include "report/ReportText.h"
#include "support/ExportTable.h"

#include "ReportCaseFiles.h"
#include "ReportCases.h"

namespace vek::report {
namespace {

using cases::Entry;
using cases::Fixture;
using cases::Folder;

PolicyVote VotePolicy(const Json& a, const Json& b, const MatchPolicy& policy) {
    return report::VotePolicy(ReadReport(a), ReadReport(b), policy);
}

// A policy file of the fixtures.
std::string PolicyFile(const char* name) { return std::string(VEK_REPORT_FIXTURES) + "/" + name; }

constexpr const char* Bios = "GetBindingBios";
constexpr const char* Drive = "GetBindingHardDrive";
constexpr const char* Mac = "GetBindingMacAddress";
constexpr const char* Board = "GetBindingMotherBoard";
constexpr const char* Processor = "GetBindingProcessor";
constexpr const char* Windows = "GetBindingWindows";

// The base report with the digests of `changed` other and those of `lost` not written.
Json Changed(const std::vector<const char*>& changed, const std::vector<const char*>& lost = {}) {
    Json report = cases::Base();
    for (const char* name : changed) {
        std::string hex = Entry(report, name)["written"]["hex"].get<std::string>();
        hex[0] = hex[0] == '0' ? '1' : '0';
        Entry(report, name)["written"]["hex"] = hex;
    }
    for (const char* name : lost) Entry(report, name)["written"] = nullptr;
    return report;
}

MatchPolicy Policy(PolicyKind kind, std::vector<std::string> bindings = {}) {
    MatchPolicy policy;
    policy.Kind = kind;
    policy.Name = "test";
    policy.Bindings = std::move(bindings);
    return policy;
}

MatchPolicy Weights(unsigned threshold) {
    MatchPolicy policy = Policy(PolicyKind::Weights);
    policy.Weights = {{Mac, 3}, {Drive, 2}, {Bios, 1}, {Board, 1}};
    policy.Threshold = threshold;
    return policy;
}

// The report's bindings as a host holds them, for the C function.
std::vector<VekBindingDigest> HostDigests(const Json& report) {
    std::vector<VekBindingDigest> set(VEK_BINDING_COUNT);
    for (int i = 0; i < VEK_BINDING_COUNT; ++i) {
        set[i] = VekBindingDigest{};
        for (const Json& entry : report["exports"]) {
            if (entry["name"] != HostBindings[i].Export || entry["written"].is_null()) continue;
            const auto bytes = BytesFromHex(entry["written"]["hex"].get<std::string>());
            EXPECT_TRUE(bytes && bytes->size() == 32);
            if (!bytes || bytes->size() != 32) continue;
            std::memcpy(set[i].Digest, bytes->data(), 32);
            set[i].Written = 1;
        }
    }
    return set;
}

int Index(const std::string& name) {
    const int index = BindingIndex(name);
    if (index < 0) throw std::invalid_argument(name);
    return index;
}

VekMatchPolicy HostPolicy(const MatchPolicy& policy) {
    VekMatchPolicy out{};
    switch (policy.Kind) {
        case PolicyKind::Any:
            out.Kind = VEK_POLICY_ANY;
            break;
        case PolicyKind::Two:
            out.Kind = VEK_POLICY_TWO;
            break;
        case PolicyKind::Most:
            out.Kind = VEK_POLICY_MOST;
            break;
        case PolicyKind::All:
            out.Kind = VEK_POLICY_ALL;
            break;
        case PolicyKind::Weights:
            out.Kind = VEK_POLICY_WEIGHTS;
            break;
    }
    for (const std::string& name : policy.Bindings) out.Bindings |= VEK_BINDING_BIT(Index(name));
    for (const auto& [name, weight] : policy.Weights) out.Weights[Index(name)] = weight;
    out.Threshold = policy.Threshold;
    return out;
}

unsigned MatchedBits(const PolicyVote& vote) {
    unsigned bits = 0;
    for (const BindingVote& b : vote.Bindings) {
        if (b.Counted && b.Equal) bits |= VEK_BINDING_BIT(Index(b.Name));
    }
    return bits;
}

unsigned CountedBits(const PolicyVote& vote) {
    unsigned bits = 0;
    for (const BindingVote& b : vote.Bindings) {
        if (b.Counted) bits |= VEK_BINDING_BIT(Index(b.Name));
    }
    return bits;
}

TEST(VotePolicy, VotesEachPolicyOverTheBindingsThatChanged) {
    const struct {
        const char* name;
        MatchPolicy policy;
        std::vector<const char*> changed, lost;
        bool accepted;
        unsigned score, needed;
    } cases[] = {
        {"all, nothing changed", Policy(PolicyKind::All), {}, {}, true, 8, 8},
        {"all, one changed", Policy(PolicyKind::All), {Mac}, {}, false, 7, 8},
        {"most, one changed", Policy(PolicyKind::Most), {Mac}, {}, true, 7, 5},
        {"most, four changed", Policy(PolicyKind::Most), {Bios, Drive, Mac, Board}, {}, false, 4, 5},
        {"most, three changed", Policy(PolicyKind::Most), {Bios, Drive, Mac}, {}, true, 5, 5},
        {"two, six changed", Policy(PolicyKind::Two), {Bios, Drive, Mac, Board, Processor, Windows}, {}, true, 2, 2},
        {"any, one lost", Policy(PolicyKind::Any), {}, {Drive}, true, 7, 1},
        {"all, one lost", Policy(PolicyKind::All), {}, {Drive}, false, 7, 8},
        {"all named, another changed", Policy(PolicyKind::All, {Bios, Board}), {Mac}, {}, true, 2, 2},
        {"most named, one of three changed",
         Policy(PolicyKind::Most, {Bios, Board, Windows}),
         {Windows},
         {},
         true,
         2,
         2},
        {"weights, addresses changed", Weights(4), {Mac}, {}, true, 4, 4},
        {"weights, addresses and drive changed", Weights(4), {Mac, Drive}, {}, false, 2, 4},
        {"weights, unweighted ones changed", Weights(7), {Processor, Windows}, {}, true, 7, 7},
    };
    const Json base = cases::Base();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json changed = Changed(c.changed, c.lost);
        const PolicyVote vote = VotePolicy(base, changed, c.policy);
        EXPECT_EQ(vote.Accepted, c.accepted);
        EXPECT_EQ(vote.Score, c.score);
        EXPECT_EQ(vote.Needed, c.needed);
    }
}

// A binding report A has no digest for counts only when it is named.
TEST(VotePolicy, CountsWhatReportAWroteUnlessBindingsAreNamed) {
    const Json noDrive = Changed({}, {Drive});
    PolicyVote vote = VotePolicy(noDrive, noDrive, Policy(PolicyKind::All));
    EXPECT_TRUE(vote.Accepted);
    EXPECT_EQ(vote.Needed, 7u);
    vote = VotePolicy(noDrive, noDrive, Policy(PolicyKind::All, {Bios, Drive}));
    EXPECT_FALSE(vote.Accepted);
    EXPECT_EQ(vote.Score, 1u);
    EXPECT_EQ(vote.Needed, 2u);
    // All of nothing vouches for nothing.
    const Json nothing =
        Changed({}, {Bios, Drive, Mac, Board, Processor, "GetBindingUserName", "GetBindingVideo", Windows});
    for (const PolicyKind kind : {PolicyKind::Any, PolicyKind::Most, PolicyKind::All}) {
        EXPECT_FALSE(VotePolicy(nothing, cases::Base(), Policy(kind)).Accepted);
    }
}

// The host's C function and the comparison take the same decision, and count the same
// bindings equal, on every pair of the report cases and on the base with each binding
// changed or lost in turn.
TEST(VotePolicy, AgreesWithTheHostsMatchFunction) {
    std::vector<std::pair<std::string, Json>> fixtures, variants;
    for (const std::string& name : cases::Names()) {
        const Json document = cases::Case(name);
        if (!cases::Problem(document)) fixtures.push_back({name, document});
    }
    for (const ExportEntry& entry : ExportTable) {
        if (!entry.Binding) continue;
        variants.push_back({std::string(entry.Name) + " changed", Changed({entry.Name})});
        variants.push_back({std::string(entry.Name) + " lost", Changed({}, {entry.Name})});
    }
    ASSERT_GE(fixtures.size(), 5u);
    // Every pair of fixtures, and the base against each variant both ways.
    using Named = std::pair<std::string, Json>;
    std::vector<std::pair<const Named*, const Named*>> pairs;
    for (const Named& a : fixtures) {
        for (const Named& b : fixtures) pairs.push_back({&a, &b});
    }
    const Named base{"base.json", cases::Base()};
    for (const Named& variant : variants) {
        pairs.push_back({&base, &variant});
        pairs.push_back({&variant, &base});
    }
    const MatchPolicy policies[] = {
        Policy(PolicyKind::Any),
        Policy(PolicyKind::Two),
        Policy(PolicyKind::Most),
        Policy(PolicyKind::All),
        Policy(PolicyKind::All, {Bios, Drive}),
        Policy(PolicyKind::Most, {Mac, Board, Windows}),
        Weights(4),
        Weights(7),
    };
    int accepted = 0, rejected = 0;
    for (const auto& [first, second] : pairs) {
        {
            const auto& [nameA, a] = *first;
            const auto& [nameB, b] = *second;
            const auto storedSet = HostDigests(a);
            const auto currentSet = HostDigests(b);
            // Each policy as the comparison votes it and as a host's VekMatchPolicy, the
            // recommended default as VekRecommendedPolicy chooses it for the stored set.
            std::vector<std::pair<MatchPolicy, VekMatchPolicy>> votes;
            for (const MatchPolicy& policy : policies) votes.push_back({policy, HostPolicy(policy)});
            votes.push_back({RecommendedPolicy(), VekMatchPolicy{}});
            ASSERT_EQ(VekRecommendedPolicy(storedSet.data(), VEK_BINDING_COUNT, &votes.back().second), 1);
            for (const auto& [policy, hostPolicy] : votes) {
                SCOPED_TRACE(nameA + " against " + nameB + ", policy " + std::string(PolicyName(policy.Kind)) + " " +
                             policy.Name + " over " + std::to_string(policy.Bindings.size()));
                const PolicyVote vote = VotePolicy(a, b, policy);
                VekMatchResult result{};
                const int decision =
                    VekMatchDigests(storedSet.data(), currentSet.data(), VEK_BINDING_COUNT, &hostPolicy, &result);
                ASSERT_NE(decision, VEK_MATCH_REFUSED);
                EXPECT_EQ(decision == VEK_MATCH_ACCEPTED, vote.Accepted);
                EXPECT_EQ(result.Counted, CountedBits(vote));
                EXPECT_EQ(result.Matched, MatchedBits(vote));
                EXPECT_EQ(result.Score, vote.Score);
                EXPECT_EQ(result.Needed, vote.Needed);
                (vote.Accepted ? accepted : rejected) += 1;
            }
        }
    }
    // Both answers occur, so agreement is not agreement on one answer.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(rejected, 50);
}

// The BIOS digest changes with every firmware update, which about a quarter of machines get
// between two probes: the recommended policy keeps a machine after one together with another
// common change, an adapter added, and turns it away after a third.
TEST(RecommendedPolicy, AcceptsAFirmwareUpdateTogetherWithAnAddedAdapter) {
    const Json base = cases::Base();
    const Json updated = cases::Case("firmware-and-adapter");
    Json replacedDrive = updated;
    Entry(replacedDrive, Drive)["written"]["hex"] = std::string(64, 'd');
    const struct {
        const char* name;
        const Json* current;
        int decision;
        unsigned matched;
    } cases[] = {
        {"firmware updated, adapter added", &updated, VEK_MATCH_ACCEPTED,
         VEK_BINDING_BIT(VEK_BINDING_HARD_DRIVE) | VEK_BINDING_BIT(VEK_BINDING_MOTHER_BOARD) |
             VEK_BINDING_BIT(VEK_BINDING_WINDOWS)},
        {"and the drive replaced", &replacedDrive, VEK_MATCH_REJECTED,
         VEK_BINDING_BIT(VEK_BINDING_MOTHER_BOARD) | VEK_BINDING_BIT(VEK_BINDING_WINDOWS)},
    };
    const auto stored = HostDigests(base);
    VekMatchPolicy policy{};
    ASSERT_EQ(VekRecommendedPolicy(stored.data(), stored.size(), &policy), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto current = HostDigests(*c.current);
        VekMatchResult result{};
        EXPECT_EQ(VekMatchDigests(stored.data(), current.data(), current.size(), &policy, &result), c.decision);
        EXPECT_EQ(result.Counted, static_cast<unsigned>(VEK_MACHINE_BINDINGS));
        EXPECT_EQ(result.Matched, c.matched);
        EXPECT_EQ(result.Needed, 3u);
    }
    // The same policy on the command line, by its name and spelt out: most of the machine's
    // bindings.
    const std::vector<std::string> named[] = {
        {"--policy", "recommended"},
        {"--policy", "most", "--bindings",
         "GetBindingBios,GetBindingHardDrive,GetBindingMacAddress,GetBindingMotherBoard,GetBindingWindows"},
    };
    for (const auto& policy : named) {
        SCOPED_TRACE(policy[1]);
        std::vector<std::string> args = {"--compare", Fixture("base.json"), Fixture("firmware-and-adapter.json")};
        args.insert(args.end(), policy.begin(), policy.end());
        const CompareRun run = RunCompareCommand(args);
        EXPECT_EQ(run.Status, 0) << run.Output << run.Error;
        EXPECT_NE(run.Output.find("differs: firmware updated from \"BIOS Date: 03/14/23\" to \"BIOS "
                                  "Date: 08/02/24\"\n"),
                  std::string::npos)
            << run.Output;
        EXPECT_NE(run.Output.find("\naccepted: 3 of 5 counted equal, 3 needed\n"), std::string::npos) << run.Output;
    }
    const CompareRun recommended = RunCompareCommand(
        {"--compare", Fixture("base.json"), Fixture("firmware-and-adapter.json"), "--policy", "recommended"});
    EXPECT_NE(recommended.Output.find("policy recommended, counted over the machine's own bindings report A wrote:\n"),
              std::string::npos)
        << recommended.Output;
    EXPECT_NE(recommended.Output.find("GetBindingProcessor      equal    not counted"), std::string::npos)
        << recommended.Output;
}

TEST(ReadPolicy, RefusesWhatItCannotReadInOneLine) {
    const struct {
        const char* name;
        std::string text;  // a policy file's text
        const char* error;
    } cases[] = {
        {"not JSON", "{weights", "p.json: not a JSON document"},
        {"a list", "[1, 2]", "p.json: not a policy"},
        {"no weights", R"({"threshold": 1})", "p.json: no \"weights\""},
        {"empty weights", R"({"weights": {}, "threshold": 1})", "p.json: no \"weights\""},
        {"an unknown binding", R"({"weights": {"GetDisplayUserName": 1}, "threshold": 1})",
         "p.json: \"GetDisplayUserName\" is not a binding export"},
        {"a negative weight", R"({"weights": {"GetBindingBios": -1}, "threshold": 1})",
         "p.json: the weight of GetBindingBios is not a whole number from 0 to 1000"},
        {"a fraction", R"({"weights": {"GetBindingBios": 0.5}, "threshold": 1})",
         "p.json: the weight of GetBindingBios"},
        {"too heavy", R"({"weights": {"GetBindingBios": 1001}, "threshold": 1})",
         "p.json: the weight of GetBindingBios"},
        {"no threshold", R"({"weights": {"GetBindingBios": 1}})",
         "p.json: no \"threshold\" from 1 to the weights' sum (1)"},
        {"threshold 0", R"({"weights": {"GetBindingBios": 1}, "threshold": 0})", "p.json: no \"threshold\""},
        {"threshold above the sum", R"({"weights": {"GetBindingBios": 2, "GetBindingVideo": 1}, "threshold": 4})",
         "p.json: no \"threshold\" from 1 to the weights' sum (3)"},
        {"a misspelt field", R"({"weights": {"GetBindingBios": 1}, "treshold": 1})",
         "p.json: \"treshold\" is not a field of a policy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(PolicyFromJson(c.text, "p.json", error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    const auto policy =
        PolicyFromJson(R"({"weights": {"GetBindingMacAddress": 3, "GetBindingBios": 1}, "threshold": 4})", "p", error);
    ASSERT_TRUE(policy) << error;
    EXPECT_EQ(policy->Kind, PolicyKind::Weights);
    EXPECT_EQ(policy->Threshold, 4u);
    EXPECT_EQ(policy->Weights, (std::vector<std::pair<std::string, unsigned>>{{Mac, 3}, {Bios, 1}}));

    const struct {
        std::string argument;
        const char* bindings;
        const char* error;
    } arguments[] = {
        {"some", "", "some: neither any, two, most, all nor recommended, and no policy file that can be read"},
        {"all", "GetBindingBios,GetBindingNothing", "--bindings: \"GetBindingNothing\" is not a binding export"},
        {"all", ",", "--bindings names no binding"},
        {PolicyFile("policy-weights.json"), "GetBindingBios", "--bindings goes with the policies any"},
        {"recommended", "GetBindingBios", "--bindings goes with the policies any"},
    };
    for (const auto& c : arguments) {
        SCOPED_TRACE(c.argument);
        EXPECT_FALSE(ReadPolicy(c.argument, c.bindings, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    const auto named = ReadPolicy("most", "GetBindingBios,GetBindingMacAddress,GetBindingBios", error);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(named->Kind, PolicyKind::Most);
    EXPECT_EQ(named->Bindings, (std::vector<std::string>{Bios, Mac}));
}

TEST(RunCompareCommand, PrintsTheVoteAndExitsWithItsDecision) {
    const std::string base = Fixture("base.json");
    const std::string added = Fixture("adapter-added.json");
    const std::string weights = PolicyFile("policy-weights.json");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* line;  // a line of the output, or the start of the error
    } cases[] = {
        {"most accepts one changed",
         {"--compare", base, added, "--policy", "most"},
         0,
         "accepted: 7 of 8 counted equal, 5 needed\n"},
        {"all rejects it",
         {"--compare", base, added, "--policy", "all"},
         1,
         "    GetBindingMacAddress     differs  no                  (stable in A)\n"},
        {"named, without the adapters",
         {"--compare", base, added, "--policy", "all", "--bindings", "GetBindingBios,GetBindingHardDrive"},
         0,
         "policy all, counted over the bindings named:\n"},
        {"weights",
         {"--compare", base, added, "--policy", weights},
         0,
         "    GetBindingMacAddress     differs  +0 (weight 3)       (stable in A)\n"},
        {"weights, the drive from another method",
         {"--compare", base, Fixture("drive-other-method.json"), "--policy", weights},
         0,
         "accepted: weight 5 of the equal bindings, 4 needed\n"},
        {"weights, both",
         {"--compare", Fixture("drive-other-method.json"), added, "--policy", weights},
         1,
         "rejected: weight 2 of the equal bindings, 4 needed\n"},
        {"an unknown policy", {"--compare", base, added, "--policy", "some"}, 2, "some: neither any"},
        {"a broken report", {"--compare", Fixture("broken.json"), base, "--policy", "any"}, 2, ""},
        {"a future report", {"--compare", base, Fixture("future-version.json"), "--policy", "any"}, 2, ""},
        {"a missing report", {"--compare", base, Folder() + "/nothing.json", "--policy", "any"}, 2, ""},
        {"bindings without a policy", {"--compare", base, added, "--bindings", "GetBindingBios"}, 2, "usage: "},
        {"a policy without its name", {"--compare", base, added, "--policy"}, 2, "usage: "},
        {"two policies", {"--compare", base, added, "--policy", "any", "--policy", "all"}, 2, "usage: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompareRun run = RunCompareCommand(c.args);
        EXPECT_EQ(run.Status, c.status);
        if (c.status == 2) {
            EXPECT_EQ(run.Output, "");
            EXPECT_EQ(run.Error.rfind(c.line, 0), 0u) << run.Error;
            EXPECT_EQ(std::count(run.Error.begin(), run.Error.end(), '\n'), 1) << run.Error;
        } else {
            EXPECT_NE(run.Output.find(c.line), std::string::npos) << run.Output;
            EXPECT_EQ(run.Error, "");
        }
    }
}

// Without --policy the comparison is what it was.
TEST(RunCompareCommand, WithoutAPolicyComparesAsBefore) {
    for (const char* other : {"base.json", "adapter-added.json", "broken.json"}) {
        SCOPED_TRACE(other);
        const CompareRun before = CompareReportFiles(Fixture("base.json"), Fixture(other));
        const CompareRun now = RunCompareCommand({"--compare", Fixture("base.json"), Fixture(other)});
        EXPECT_EQ(now.Status, before.Status);
        EXPECT_EQ(now.Output, before.Output);
        EXPECT_EQ(now.Error, before.Error);
    }
}

}  // namespace
}  // namespace vek::report
