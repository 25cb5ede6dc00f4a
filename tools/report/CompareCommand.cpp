#include "tools/report/CompareCommand.h"

#include <algorithm>
#include <sstream>

#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "report/ReportFiles.h"
#include "report/Vote.h"
#include "report/VoteScreen.h"
#include "support/ExportTable.h"

namespace vek::report {
namespace {

// The first binding of the table, for a message's example.
std::string FirstBindings() {
    std::string out;
    for (const ExportEntry& entry : ExportTable) {
        if (!entry.Binding) continue;
        out += std::string(entry.Name) + ", ";
        if (out.size() > 30) break;
    }
    return out + "...";
}

std::optional<std::vector<std::string>> BindingList(const std::string& list, std::string& error) {
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name.empty()) continue;
        if (!IsBindingName(name)) {
            error = "--bindings: \"" + name + "\" is not a binding export (" + FirstBindings() + ")";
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

struct ReadReports {
    std::optional<Report> A, B;
    std::string Error;
};

// Each file read once; the first that cannot be read stops the reading.
ReadReports ReadBoth(const std::string& pathA, const std::string& pathB) {
    ReadReports out;
    out.A = ReadReportFile(pathA, out.Error);
    if (out.A) out.B = ReadReportFile(pathB, out.Error);
    return out;
}

CompareRun Compared(const std::string& pathA, const std::string& pathB, const MatchPolicy* policy) {
    CompareRun run;
    try {
        const ReadReports reports = ReadBoth(pathA, pathB);
        if (!reports.A || !reports.B) {
            run.Error = reports.Error + "\n";
            return run;
        }
        const Comparison comparison = CompareReports(*reports.A, *reports.B);
        run.Output = LibraryLine("A", *reports.A) + LibraryLine("B", *reports.B) + "\n" + FormatComparison(comparison);
        run.Status = comparison.EqualBindings == comparison.Bindings ? 0 : 1;
        if (policy != nullptr) {
            const PolicyVote vote = VotePolicy(*reports.A, *reports.B, *policy);
            run.Output.append("\n").append(FormatVote(*policy, vote));
            run.Status = vote.Accepted ? 0 : 1;
        }
    } catch (const std::exception& e) {
        run.Output.clear();
        run.Error = std::string("cannot compare the reports: ") + e.what() + "\n";
        run.Status = 2;
    }
    return run;
}

}  // namespace

std::optional<MatchPolicy> ReadPolicy(const std::string& argument, const std::string& bindings, std::string& error) {
    MatchPolicy policy;
    policy.Name = argument;
    if (const auto kind = CountingPolicyNamed(argument)) {
        policy.Kind = *kind;
        if (!bindings.empty()) {
            auto names = BindingList(bindings, error);
            if (!names) return std::nullopt;
            policy.Bindings = std::move(*names);
        }
        return policy;
    }
    if (!bindings.empty()) {
        error = "--bindings goes with the policies any, two, most and all; " + std::string(RecommendedPolicyName) +
                " counts its own and a policy file weighs its own";
        return std::nullopt;
    }
    if (argument == RecommendedPolicyName) return RecommendedPolicy();
    const auto text = FileText(argument);
    if (!text) {
        error = argument + ": neither any, two, most, all nor " + std::string(RecommendedPolicyName) +
                ", and no policy file that can be read";
        return std::nullopt;
    }
    return PolicyFromJson(*text, argument, error);
}

CompareRun CompareReportFiles(const std::string& pathA, const std::string& pathB) {
    return Compared(pathA, pathB, nullptr);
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
    std::string error;
    const auto policy = ReadPolicy(*policyArgument, bindings.value_or(""), error);
    if (!policy) {
        run.Error = error + "\n";
        return run;
    }
    return Compared(args[1], args[2], &*policy);
}

}  // namespace vek::report
