#include "report/Verdict.h"

#include <algorithm>

#include "report/Firmware.h"
#include "report/JsonFields.h"
#include "report/ReportText.h"
#include "report/Screen.h"

namespace vek::report {
namespace {

using enum VerdictKind;

// Bindings whose value names a model rather than a machine, whatever it is.
struct ModelValue {
    std::string_view Export;
    std::string_view Reason;
};
constexpr ModelValue ModelValues[] = {
    {"GetBindingProcessor", "names a processor model: every machine with this processor gives it"},
    {"GetBindingVideo", "names a display adapter model: every machine with this adapter gives it"},
};

// The properties that tell one machine from another of the same model; the others name the
// model, its maker and its firmware.
struct IndividualProperty {
    std::string_view Class;
    std::string_view Name;
};
constexpr IndividualProperty IndividualProperties[] = {
    {"Win32_BIOS", "SerialNumber"},
    {"Win32_BaseBoard", "SerialNumber"},
};

// The flags that make a part come and go, and those that many machines share.
bool ComesAndGoes(std::string_view flag) { return flag == "transient" || flag == "locally-administered"; }
bool ManyShare(std::string_view flag) { return flag == "placeholder" || flag == "empty"; }

std::vector<const Json*> Parts(const Json& entry, std::string_view kind) {
    std::vector<const Json*> parts;
    for (const Json* part : ObjectItems(entry, "parts")) {
        if (TextOf(*part, "kind") == kind) parts.push_back(part);
    }
    return parts;
}

bool Truth(const Json& object, std::string_view key) { return TruthField(object, key).value_or(false); }

// Grounds from the flags of a part that pass `keep`.
void AddFlagGrounds(const Json& part, const std::string& name, bool (*keep)(std::string_view),
                    std::vector<VerdictGround>& grounds) {
    for (const Json* flag : ObjectItems(part, "flags")) {
        const std::string kind = TextOf(*flag, "flag");
        if (keep(kind)) grounds.push_back({name, kind, TextOf(*flag, "reason")});
    }
}

bool IsVirtual(std::string_view flag) { return flag == "virtual"; }

bool IsIndividual(const Json& part) {
    return std::any_of(std::begin(IndividualProperties), std::end(IndividualProperties),
                       [&](const IndividualProperty& p) {
                           return TextOf(part, "class") == p.Class && TextOf(part, "name") == p.Name;
                       });
}

std::string Quoted(const std::string& text) {
    std::string out(1, '"');
    out += Shortened(text, 40);
    out += '"';
    return out;
}

// The parts whose value the digest rests on, each with what it is.
struct Basis {
    std::vector<VerdictGround> Parts;     // what a stable verdict names
    std::vector<VerdictGround> Shared;    // parts that many machines share
    std::vector<VerdictGround> Volatile;  // parts that come and go
    std::vector<VerdictGround> Virtual;   // virtual flags of the parts above
    bool AllShared = false;               // every individual part is shared
};

Basis PropertyBasis(const Json& entry) {
    Basis basis;
    int individual = 0;
    int shared = 0;
    for (const Json* part : Parts(entry, "property")) {
        if (!IsIndividual(*part)) continue;
        ++individual;
        const std::string name = TextOf(*part, "name");
        const auto value = part->find("value");
        if (value == part->end() || !value->is_string()) {
            basis.Shared.push_back({name, "", "no value"});
            ++shared;
            continue;
        }
        const std::size_t before = basis.Shared.size();
        AddFlagGrounds(*part, name, ManyShare, basis.Shared);
        if (basis.Shared.size() > before) {
            ++shared;
        } else {
            basis.Parts.push_back({name, "", Quoted(value->get<std::string>())});
        }
    }
    // The model's own properties: a virtual maker or model is worth saying.
    for (const Json* part : Parts(entry, "property"))
        AddFlagGrounds(*part, TextOf(*part, "name"), IsVirtual, basis.Virtual);
    basis.AllShared = individual > 0 && shared == individual;
    return basis;
}

Basis AdapterBasis(const Json& entry) {
    Basis basis;
    int counted = 0;
    int shared = 0;
    for (const Json* part : Parts(entry, "adapter")) {
        if (!Truth(*part, "ethernet")) continue;  // adds nothing to the digest
        ++counted;
        const std::string name = "adapter " + TextOf(*part, "address");
        AddFlagGrounds(*part, name, ComesAndGoes, basis.Volatile);
        const std::size_t before = basis.Shared.size();
        AddFlagGrounds(*part, name, ManyShare, basis.Shared);
        if (basis.Shared.size() > before) ++shared;
        AddFlagGrounds(*part, name, IsVirtual, basis.Virtual);
        basis.Parts.push_back({name, "", Quoted(TextOf(*part, "description"))});
    }
    basis.AllShared = counted > 0 && shared == counted;
    return basis;
}

Basis DriveBasis(const Json& entry) {
    Basis basis;
    for (const Json* part : Parts(entry, "drive")) {
        if (!Truth(*part, "accepted")) continue;
        const std::string name = TextOf(*part, "device");
        AddFlagGrounds(*part, name, ComesAndGoes, basis.Volatile);
        AddFlagGrounds(*part, name, ManyShare, basis.Shared);
        AddFlagGrounds(*part, name, IsVirtual, basis.Virtual);
        basis.Parts.push_back(
            {name, "", "serial " + Quoted(TextOf(*part, "text")) + " from " + TextOf(*part, "method")});
        basis.AllShared = !basis.Shared.empty();
    }
    return basis;
}

// The properties that carry the firmware's version, when the digest holds any: updating the
// firmware changes it.
void AddFirmwareGround(const Json& entry, std::vector<VerdictGround>& grounds) {
    std::string className;
    std::vector<NamedValue> values;
    for (const Json* part : Parts(entry, "property")) {
        className = TextOf(*part, "class");
        values.push_back({TextOf(*part, "name"), TextField(*part, "value")});
    }
    std::string names;
    for (const std::string& name : FirmwareVersionParts(className, values)) names += (names.empty() ? "" : ", ") + name;
    if (!names.empty()) grounds.push_back({names, "", std::string(FirmwareVersionReason)});
}

// A value without parts: the export's own flags, those without a part.
Basis ValueBasis(const Json& entry) {
    Basis basis;
    for (const Json* flag : ObjectItems(entry, "flags")) {
        if (flag->contains("part")) continue;
        const std::string kind = TextOf(*flag, "flag");
        if (ManyShare(kind)) basis.Shared.push_back({"the value", kind, TextOf(*flag, "reason")});
        if (ComesAndGoes(kind)) basis.Volatile.push_back({"the value", kind, TextOf(*flag, "reason")});
        if (IsVirtual(kind)) basis.Virtual.push_back({"the value", kind, TextOf(*flag, "reason")});
    }
    const std::string name = TextOf(entry, "name");
    for (const ModelValue& model : ModelValues) {
        if (name == model.Export) basis.Shared.push_back({"the value", "", std::string(model.Reason)});
    }
    basis.AllShared = !basis.Shared.empty();
    const auto raw = entry.find("raw");
    if (raw != entry.end() && raw->is_object()) basis.Parts.push_back({"the value", "", Quoted(TextOf(*raw, "text"))});
    return basis;
}

}  // namespace

std::string_view VerdictName(VerdictKind kind) {
    switch (kind) {
        case Stable:
            return "stable";
        case Shared:
            return "shared";
        case Volatile:
            return "volatile";
        case Absent:
            return "absent";
    }
    return "unknown";
}

Verdict BindingVerdict(const Json& entry) {
    const auto written = entry.find("written");
    if (written == entry.end() || written->is_null()) {
        Verdict verdict{Absent, {{"the value", "", "the export wrote nothing"}}};
        for (const Json* flag : ObjectItems(entry, "flags")) {
            if (!flag->contains("part"))
                verdict.Grounds.push_back({"the value", TextOf(*flag, "flag"), TextOf(*flag, "reason")});
        }
        return verdict;
    }
    Basis basis;
    if (!Parts(entry, "property").empty()) {
        basis = PropertyBasis(entry);
    } else if (!Parts(entry, "adapter").empty()) {
        basis = AdapterBasis(entry);
    } else if (!Parts(entry, "drive").empty()) {
        basis = DriveBasis(entry);
    } else {
        basis = ValueBasis(entry);
    }
    if (!basis.Volatile.empty()) return {Volatile, std::move(basis.Volatile)};
    Verdict verdict{Shared, std::move(basis.Shared)};
    if (!basis.AllShared) {
        verdict = {Stable, std::move(basis.Parts)};
        for (VerdictGround& ground : basis.Virtual) verdict.Grounds.push_back(std::move(ground));
    }
    AddFirmwareGround(entry, verdict.Grounds);
    return verdict;
}

Json VerdictJson(const Verdict& verdict) {
    Json from = Json::array();
    for (const VerdictGround& ground : verdict.Grounds) {
        from.push_back({{"part", ground.Part},
                        {"flag", ground.Flag.empty() ? Json(nullptr) : Json(ground.Flag)},
                        {"reason", ground.Reason}});
    }
    return {{"verdict", VerdictName(verdict.Kind)}, {"from", std::move(from)}};
}

Verdict VerdictOf(const Json& entry) {
    const Json* written = ObjectField(entry, "verdict");
    const auto name = written ? TextField(*written, "verdict") : std::nullopt;
    for (const VerdictKind kind : {Stable, Shared, Volatile, Absent}) {
        if (name != VerdictName(kind)) continue;
        Verdict verdict{kind, {}};
        for (const Json* ground : ObjectItems(*written, "from")) {
            verdict.Grounds.push_back({TextOf(*ground, "part"), TextOf(*ground, "flag"), TextOf(*ground, "reason")});
        }
        return verdict;
    }
    return BindingVerdict(entry);
}

std::string VerdictLines(const Verdict& verdict) {
    std::string out = "     verdict: " + std::string(VerdictName(verdict.Kind)) + "\n";
    for (const VerdictGround& ground : verdict.Grounds) {
        AppendWrapped(out, ground.Part + ": " + (ground.Flag.empty() ? "" : "[" + ground.Flag + "] ") + ground.Reason,
                      7, 9);
    }
    return out;
}

std::string RelianceLines(const Json& report) {
    std::vector<std::string> names[4];
    for (const Json* entry : ObjectItems(report, "exports")) {
        if (TextOf(*entry, "kind") != "binding") continue;
        names[static_cast<int>(VerdictOf(*entry).Kind)].push_back(TextOf(*entry, "name"));
    }
    const auto list = [](const std::vector<std::string>& of) {
        std::string out;
        for (const std::string& name : of) out += (out.empty() ? "" : ", ") + name;
        return out.empty() ? std::string("none") : out;
    };
    std::string out = "\n";
    AppendWrapped(out, "bindings a host can rely on here (stable): " + list(names[0]), 0, 2);
    for (const VerdictKind kind : {Shared, Volatile, Absent}) {
        const auto& of = names[static_cast<int>(kind)];
        if (!of.empty()) AppendWrapped(out, std::string(VerdictName(kind)) + ": " + list(of), 2, 4);
    }
    return out;
}

}  // namespace vek::report
