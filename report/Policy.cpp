#include "report/Policy.h"

#include <algorithm>

#include "boundary/HostBindings.h"
#include "report/JsonFields.h"
#include "report/ReportText.h"
#include "support/ExportTable.h"

namespace vek::report {

static_assert(MaximumWeight == VEK_WEIGHT_MAX, "the report's policies weigh as the hosts' do");

std::string_view PolicyName(PolicyKind kind) {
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

std::optional<PolicyKind> CountingPolicyNamed(std::string_view name) {
    for (const PolicyKind kind : {PolicyKind::Any, PolicyKind::Two, PolicyKind::Most, PolicyKind::All}) {
        if (name == PolicyName(kind)) return kind;
    }
    return std::nullopt;
}

bool IsBindingName(std::string_view name) {
    const ExportEntry* entry = FindExport(name);
    return entry != nullptr && entry->Binding;
}

bool IsMachineBinding(std::string_view name) {
    for (const HostBinding& binding : HostBindings) {
        if (binding.Export == name) return (VEK_MACHINE_BINDINGS & VEK_BINDING_BIT(binding.Binding)) != 0;
    }
    return false;
}

MatchPolicy RecommendedPolicy() {
    MatchPolicy policy;
    policy.Kind = PolicyKind::Most;
    policy.Name = RecommendedPolicyName;
    policy.MachineBindingsOnly = true;
    return policy;
}

std::optional<MatchPolicy> PolicyFromJson(const std::string& text, const std::string& name, std::string& error) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        error = name + ": not a JSON document (" + Escaped(e.what()) + ")";
        return std::nullopt;
    }
    const auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    if (!document.is_object()) return fail("not a policy: {\"weights\": {...}, \"threshold\": N}");
    for (const auto& [key, value] : document.items()) {
        if (key != "weights" && key != "threshold") return fail(std::string(1, '"').append(Escaped(key)).append("\" is not a field of a policy"));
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
        if (!IsBindingName(binding)) return fail(std::string(1, '"').append(Escaped(binding)).append("\" is not a binding export"));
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

}  // namespace vek::report
