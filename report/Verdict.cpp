#include "report/Verdict.h"

#include <algorithm>

#include "report/Firmware.h"
#include "report/ReportText.h"
#include "report/Screen.h"
#include "support/ExportTable.h"

namespace vek::report {
namespace {

using enum VerdictKind;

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

constexpr std::size_t QuotedWidth = 40;  // a value quoted in a ground

// The flags that make a part come and go, and those that many machines share.
bool ComesAndGoes(FlagKind flag) { return flag == FlagKind::Transient || flag == FlagKind::LocalAddress; }
bool ManyShare(FlagKind flag) { return flag == FlagKind::Placeholder || flag == FlagKind::Empty; }
bool IsVirtual(FlagKind flag) { return flag == FlagKind::Virtual; }

// Grounds from the flags of a part that pass `keep`.
void AddFlagGrounds(const std::vector<Mark>& flags, const std::string& name, bool (*keep)(FlagKind),
                    std::vector<VerdictGround>& grounds) {
    for (const Mark& flag : flags) {
        if (keep(flag.Kind)) grounds.push_back({name, flag.Kind, flag.Reason, {}, {}, false});
    }
}

bool IsIndividual(const PropertyRecord& part) {
    return std::any_of(std::begin(IndividualProperties), std::end(IndividualProperties),
                       [&](const IndividualProperty& p) { return part.Class == p.Class && part.Name == p.Name; });
}

// A ground that quotes a value: a property's as it is, the others' escaped in the report file.
VerdictGround Quoting(const std::string& part, std::string before, const std::string& value, std::string after,
                      bool fileQuotesEscaped) {
    return {part, std::nullopt, std::move(before), value, std::move(after), fileQuotesEscaped};
}

// The parts whose value the digest rests on, each with what it is.
struct Basis {
    std::vector<VerdictGround> Parts;     // what a stable verdict names
    std::vector<VerdictGround> Shared;    // parts that many machines share
    std::vector<VerdictGround> Volatile;  // parts that come and go
    std::vector<VerdictGround> Virtual;   // virtual flags of the parts above
    bool AllShared = false;               // every individual part is shared
};

Basis PropertyBasis(const ExportRecord& entry) {
    Basis basis;
    int individual = 0;
    int shared = 0;
    for (const PropertyRecord& part : entry.Parts.Properties) {
        if (!IsIndividual(part)) continue;
        ++individual;
        if (!part.Value) {
            basis.Shared.push_back({part.Name, std::nullopt, "no value", {}, {}, false});
            ++shared;
            continue;
        }
        const std::size_t before = basis.Shared.size();
        AddFlagGrounds(part.Flags, part.Name, ManyShare, basis.Shared);
        if (basis.Shared.size() > before) {
            ++shared;
        } else {
            basis.Parts.push_back(Quoting(part.Name, "", *part.Value, "", false));
        }
    }
    // The model's own properties: a virtual maker or model is worth saying.
    for (const PropertyRecord& part : entry.Parts.Properties) AddFlagGrounds(part.Flags, part.Name, IsVirtual, basis.Virtual);
    basis.AllShared = individual > 0 && shared == individual;
    return basis;
}

Basis AdapterBasis(const ExportRecord& entry) {
    Basis basis;
    int counted = 0;
    int shared = 0;
    for (const AdapterRecord& part : entry.Parts.Adapters) {
        if (!part.Ethernet) continue;  // adds nothing to the digest
        ++counted;
        const std::string name = "adapter " + part.Address;
        AddFlagGrounds(part.Flags, name, ComesAndGoes, basis.Volatile);
        const std::size_t before = basis.Shared.size();
        AddFlagGrounds(part.Flags, name, ManyShare, basis.Shared);
        if (basis.Shared.size() > before) ++shared;
        AddFlagGrounds(part.Flags, name, IsVirtual, basis.Virtual);
        basis.Parts.push_back(Quoting(name, "", part.Description, "", true));
    }
    basis.AllShared = counted > 0 && shared == counted;
    return basis;
}

Basis DriveBasis(const ExportRecord& entry) {
    Basis basis;
    for (const OfferRecord& part : entry.Parts.Offers) {
        if (!part.Accepted) continue;
        AddFlagGrounds(part.Flags, part.Device, ComesAndGoes, basis.Volatile);
        AddFlagGrounds(part.Flags, part.Device, ManyShare, basis.Shared);
        AddFlagGrounds(part.Flags, part.Device, IsVirtual, basis.Virtual);
        basis.Parts.push_back(Quoting(part.Device, "serial ", part.Text, " from " + part.Method, true));
        basis.AllShared = !basis.Shared.empty();
    }
    return basis;
}

// The properties that carry the firmware's version, when the digest holds any: updating the
// firmware changes it.
void AddFirmwareGround(const ExportRecord& entry, std::vector<VerdictGround>& grounds) {
    std::string className;
    std::vector<NamedValue> values;
    for (const PropertyRecord& part : entry.Parts.Properties) {
        className = part.Class;
        values.push_back({part.Name, part.Value});
    }
    std::string names;
    for (const std::string& name : FirmwareVersionParts(className, values)) names += (names.empty() ? "" : ", ") + name;
    if (!names.empty()) grounds.push_back({names, std::nullopt, std::string(FirmwareVersionReason), {}, {}, false});
}

// A value without parts: the export's own flags.
Basis ValueBasis(const ExportRecord& entry) {
    Basis basis;
    for (const Mark& flag : entry.Flags) {
        const VerdictGround ground{"the value", flag.Kind, flag.Reason, {}, {}, false};
        if (ManyShare(flag.Kind)) basis.Shared.push_back(ground);
        if (ComesAndGoes(flag.Kind)) basis.Volatile.push_back(ground);
        if (IsVirtual(flag.Kind)) basis.Virtual.push_back(ground);
    }
    if (const ExportEntry* row = FindExport(entry.Name); row != nullptr && *row->NamesModel != '\0') {
        basis.Shared.push_back({"the value", std::nullopt, row->NamesModel, {}, {}, false});
    }
    basis.AllShared = !basis.Shared.empty();
    const std::string raw(entry.Raw.begin(), entry.Raw.end());
    basis.Parts.push_back(Quoting("the value", "", raw, "", true));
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

std::optional<VerdictKind> VerdictKindNamed(std::string_view name) {
    for (const VerdictKind kind : {Stable, Shared, Volatile, Absent}) {
        if (name == VerdictName(kind)) return kind;
    }
    return std::nullopt;
}

Verdict BindingVerdict(const ExportRecord& entry) {
    if (!entry.Written) {
        Verdict verdict{Absent, {{"the value", std::nullopt, "the export wrote nothing", {}, {}, false}}};
        for (const Mark& flag : entry.Flags) verdict.Grounds.push_back({"the value", flag.Kind, flag.Reason, {}, {}, false});
        return verdict;
    }
    Basis basis;
    if (!entry.Parts.Properties.empty()) {
        basis = PropertyBasis(entry);
    } else if (!entry.Parts.Adapters.empty()) {
        basis = AdapterBasis(entry);
    } else if (!entry.Parts.Offers.empty()) {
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

Verdict VerdictOf(const ExportRecord& entry) { return entry.Judgement ? *entry.Judgement : BindingVerdict(entry); }

std::string GroundText(const VerdictGround& ground) {
    std::string text = EscapedName(ground.Part) + ": ";
    if (ground.Flag) text.append("[").append(FlagName(*ground.Flag)).append("] ");
    text += Escaped(ground.Reason);
    if (ground.Value) text += QuotedEscaped(*ground.Value, QuotedWidth);
    return text + Escaped(ground.After);
}

std::string VerdictLines(const Verdict& verdict) {
    std::string out = "     verdict: " + std::string(VerdictName(verdict.Kind)) + "\n";
    for (const VerdictGround& ground : verdict.Grounds) AppendWrapped(out, GroundText(ground), 7, 9);
    return out;
}

std::string RelianceLines(const Report& report) {
    std::vector<std::string> names[4];
    for (const ExportRecord& entry : report.Exports) {
        if (entry.Binding) names[static_cast<int>(VerdictOf(entry).Kind)].push_back(Escaped(entry.Name));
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
