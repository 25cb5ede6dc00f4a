#include "report/Policy.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "report/HostBindings.h"
#include "report/JsonFields.h"
#include "report/ReportFiles.h"
#include "report/Screen.h"
#include "report/Verdict.h"
#include "support/ExportTable.h"

namespace vek::report {
namespace {

static_assert(MaximumWeight == VEK_WEIGHT_MAX, "the report's policies weigh as the hosts' do");


bool IsBindingName(const std::string& name) {
    return std::any_of(std::begin(ExportTable), std::end(ExportTable),
                       [&](const ExportEntry& e) { return e.Binding && name == e.Name; });
}

std::optional<std::vector<std::string>> BindingList(const std::string& list, std::string& error) {
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name.empty()) continue;
        if (!IsBindingName(name)) {
            error = "--bindings: \"" + name + "\" is not a binding export (GetBindingBios, GetBindingHardDrive, ...)";
            return std::nullopt;
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (names.empty()) {
        error = "--bindings names no binding";
        return std::nullopt;
    }
    return names;
}

const Json* FindExport(const Json& document, const std::string& name) {
    for (const Json* entry : ObjectItems(document, "exports")) {
        if (TextOf(*entry, "name") == name) return entry;
    }
    return nullptr;
}

// What the export wrote, in hex; nothing when it wrote nothing. ReportProblem has checked it.
std::optional<std::string> WrittenHex(const Json* entry) {
    if (entry == nullptr) return std::nullopt;
    const Json* written = NullableObject(*entry, "written", {TextOf(*entry, "name"), "written bytes"});
    if (written == nullptr) return std::nullopt;
    return RequiredText(*written, "hex", {TextOf(*entry, "name"), "written bytes in hex"});
}

std::string KindName(PolicyKind kind) {
    switch (kind) {
        case PolicyKind::Any:
            return "any";
        case PolicyKind::Two:
            return "two";
        case PolicyKind::Most:
            return "most";
        case PolicyKind::All:
            return "all";
        case PolicyKind::Weights:
            return "weights";
    }
    return "unknown";
}

}  // namespace

std::optional<MatchPolicy> PolicyFromJson(const std::string& text, const std::string& name, std::string& error) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        error = name + ": not a JSON document (" + e.what() + ")";
        return std::nullopt;
    }
    const auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    if (!document.is_object()) return fail("not a policy: {\"weights\": {...}, \"threshold\": N}");
    for (const auto& [key, value] : document.items()) {
        if (key != "weights" && key != "threshold") return fail("\"" + key + "\" is not a field of a policy");
    }
    const Json* weights = ObjectField(document, "weights");
    if (weights == nullptr || weights->empty()) {
        return fail("no \"weights\": an object of binding names and weights (" +
                    (weights ? std::string("it is empty") : Absence(document, "weights", FieldType::Object)) + ")");
    }
    MatchPolicy policy;
    policy.Kind = PolicyKind::Weights;
    policy.Name = name;
    unsigned sum = 0;
    for (const auto& [binding, value] : weights->items()) {
        if (!IsBindingName(binding)) return fail("\"" + binding + "\" is not a binding export");
        const auto weight = IntegerField(*weights, binding);
        if (!weight || *weight < 0 || *weight > static_cast<long long>(MaximumWeight)) {
            return fail("the weight of " + binding + " is not a whole number from 0 to " +
                        std::to_string(MaximumWeight));
        }
        policy.Weights.push_back({binding, static_cast<unsigned>(*weight)});
        sum += policy.Weights.back().second;
    }
    const auto threshold = IntegerField(document, "threshold");
    if (!threshold || *threshold < 1 || *threshold > static_cast<long long>(sum)) {
        return fail("no \"threshold\" from 1 to the weights' sum (" + std::to_string(sum) + ")");
    }
    policy.Threshold = static_cast<unsigned>(*threshold);
    return policy;
}

std::optional<MatchPolicy> ReadPolicy(const std::string& argument, const std::string& bindings, std::string& error) {
    MatchPolicy policy;
    policy.Name = argument;
    const std::pair<const char*, PolicyKind> kinds[] = {
        {"any", PolicyKind::Any}, {"two", PolicyKind::Two}, {"most", PolicyKind::Most}, {"all", PolicyKind::All}};
    for (const auto& [name, kind] : kinds) {
        if (argument != name) continue;
        policy.Kind = kind;
        if (!bindings.empty()) {
            auto names = BindingList(bindings, error);
            if (!names) return std::nullopt;
            policy.Bindings = std::move(*names);
        }
        return policy;
    }
    if (!bindings.empty()) {
        error = "--bindings goes with the policies any, two, most and all; a policy file weighs its own";
        return std::nullopt;
    }
    std::ifstream file(argument, std::ios::binary);
    if (!file) {
        error = argument + ": neither any, two, most nor all, and no policy file that can be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return PolicyFromJson(text.str(), argument, error);
}

PolicyVote VotePolicy(const Json& a, const Json& b, const MatchPolicy& policy) {
    std::vector<std::string> names;
    for (const Json* document : {&a, &b}) {
        for (const Json* entry : ObjectItems(*document, "exports")) {
            const std::string name = TextOf(*entry, "name");
            if (TextOf(*entry, "kind") == "binding" && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    PolicyVote vote;
    unsigned counted = 0;
    for (const std::string& name : names) {
        const Json* inA = FindExport(a, name);
        const Json* inB = FindExport(b, name);
        BindingVote binding;
        binding.Name = name;
        const auto hexA = WrittenHex(inA);
        const auto hexB = WrittenHex(inB);
        binding.WrittenA = hexA.has_value();
        binding.WrittenB = hexB.has_value();
        binding.Equal = hexA && hexB && *hexA == *hexB;
        binding.VerdictA = inA ? std::string(VerdictName(VerdictOf(*inA).Kind)) : "missing";
        if (policy.Kind == PolicyKind::Weights) {
            const auto weight = std::find_if(policy.Weights.begin(), policy.Weights.end(),
                                             [&](const auto& w) { return w.first == name; });
            binding.Weight = weight != policy.Weights.end() ? weight->second : 0;
            binding.Counted = binding.Weight > 0;
        } else {
            binding.Weight = 1;
            binding.Counted = policy.Bindings.empty() ? binding.WrittenA
                                                      : std::find(policy.Bindings.begin(), policy.Bindings.end(),
                                                                  name) != policy.Bindings.end();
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

std::string FormatVote(const MatchPolicy& policy, const PolicyVote& vote) {
    const bool weighed = policy.Kind == PolicyKind::Weights;
    unsigned counted = 0;
    for (const BindingVote& b : vote.Bindings) counted += b.Counted ? 1 : 0;
    std::string out = "policy " +
                      (weighed ? policy.Name + " (weights, threshold " + std::to_string(policy.Threshold) + ")"
                               : KindName(policy.Kind)) +
                      ", counted over " +
                      (weighed                   ? std::string("the weighed bindings")
                       : policy.Bindings.empty() ? std::string("the bindings report A wrote")
                                                 : std::string("the bindings named")) +
                      ":\n";
    for (const BindingVote& b : vote.Bindings) {
        std::string state = b.Equal ? "equal" : !b.WrittenA ? "not in A" : !b.WrittenB ? "not in B" : "differs";
        std::string line = "    " + Padded(b.Name, NameWidth) + " " + Padded(state, 9);
        if (!b.Counted) {
            line += "not counted";
        } else if (weighed) {
            line += "+" + std::to_string(b.Equal ? b.Weight : 0) + " (weight " + std::to_string(b.Weight) + ")";
        } else {
            line += b.Equal ? "yes" : "no";
        }
        out += Padded(line, 58) + "(" + b.VerdictA + " in A)\n";
    }
    const std::string score = weighed
                                  ? "weight " + std::to_string(vote.Score) + " of the equal bindings"
                                  : std::to_string(vote.Score) + " of " + std::to_string(counted) + " counted equal";
    return out + (vote.Accepted ? "accepted: " : "rejected: ") + score + ", " + std::to_string(vote.Needed) +
           " needed\n";
}

CompareRun RunCompareCommand(const std::vector<std::string>& args) {
    CompareRun run;
    const auto usage = [&] {
        run.Error = std::string("usage: ") + CompareUsage + "\n";
        return run;
    };
    if (args.size() < 3 || args[0] != "--compare") return usage();
    std::optional<std::string> policyArgument, bindings;
    for (std::size_t i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--policy" && !policyArgument) {
            policyArgument = args[i + 1];
        } else if (args[i] == "--bindings" && !bindings) {
            bindings = args[i + 1];
        } else {
            return usage();
        }
    }
    if (!policyArgument) {
        if (bindings) return usage();
        return CompareReportFiles(args[1], args[2]);
    }
    if (bindings && bindings->empty()) {
        run.Error = "--bindings names no binding\n";
        return run;
    }
    try {
        std::string error;
        const auto policy = ReadPolicy(*policyArgument, bindings.value_or(""), error);
        if (!policy) {
            run.Error = error + "\n";
            return run;
        }
        const auto a = ReadReportFile(args[1], error);
        const auto b = a ? ReadReportFile(args[2], error) : std::nullopt;
        if (!a || !b) {
            run.Error = error + "\n";
            return run;
        }
        run = CompareReportFiles(args[1], args[2]);
        if (run.Status == 2) return run;
        const PolicyVote vote = VotePolicy(*a, *b, *policy);
        run.Output += "\n" + FormatVote(*policy, vote);
        run.Status = vote.Accepted ? 0 : 1;
    } catch (const std::exception& e) {
        run.Output.clear();
        run.Error = std::string("cannot vote on the reports: ") + e.what() + "\n";
        run.Status = 2;
    }
    return run;
}

}  // namespace vek::report
