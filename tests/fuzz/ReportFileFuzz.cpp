// A report file and a policy file: the input read as each, as `--compare` reads them. What the
// reader takes, every screen shows without a control byte, compares equal to itself under
// every policy, and writes back as a document the reader reads to the same text.

#include <string>

#include "FuzzInput.h"
#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "report/Policy.h"
#include "report/RawView.h"
#include "report/ReportReader.h"
#include "report/ReportWriter.h"
#include "report/Vote.h"
#include "report/VoteScreen.h"

using namespace vek::report;

namespace {

bool Printable(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\n') || b >= 0x7F) return false;
    }
    return true;
}

void CheckReport(const Report& report) {
    VEK_FUZZ_CHECK(Printable(RawView(report)));
    const Comparison self = CompareReports(report, report);
    VEK_FUZZ_CHECK(self.EqualBindings == self.Bindings);
    VEK_FUZZ_CHECK(Printable(FormatComparison(self)));
    for (const PolicyKind kind : {PolicyKind::Any, PolicyKind::Two, PolicyKind::Most, PolicyKind::All}) {
        MatchPolicy policy;
        policy.Kind = kind;
        const PolicyVote vote = VotePolicy(report, report, policy);
        for (const BindingVote& binding : vote.Bindings) VEK_FUZZ_CHECK(binding.Equal == binding.WrittenA);
        VEK_FUZZ_CHECK(Printable(FormatVote(policy, vote)));
    }
    const std::string written = ReportFileText(report);
    VEK_FUZZ_CHECK(ReportFileText(ReadReportText(written)) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CheckReport(ReadReportText(text));
    } catch (const ReportError& e) {
        VEK_FUZZ_CHECK(Printable(e.what()));
    }
    std::string error;
    if (const auto policy = PolicyFromJson(text, "policy.json", error)) {
        VEK_FUZZ_CHECK(policy->Threshold >= 1);
        unsigned sum = 0;
        for (const auto& [name, weight] : policy->Weights) {
            VEK_FUZZ_CHECK(IsBindingName(name) && weight <= MaximumWeight);
            sum += weight;
        }
        VEK_FUZZ_CHECK(policy->Threshold <= sum);
    } else {
        VEK_FUZZ_CHECK(!error.empty());
    }
    return 0;
}
