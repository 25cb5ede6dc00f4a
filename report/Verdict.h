#pragma once

// What a binding is worth on this machine, for a host that binds a licence to it: stable;
// shared, when many machines give the same digest (a placeholder, a model's identifier);
// volatile, when it is made of parts that come and go; absent, when the export wrote nothing.
// Judged from the export's entry in the report, from what it wrote and from the flags of the
// parts that enter its digest, and shown with them.

#include <string>
#include <vector>

#include "report/ReportFormat.h"

namespace vek::report {

enum class VerdictKind { Stable, Shared, Volatile, Absent };

std::string_view VerdictName(VerdictKind kind);

// One ground of a verdict: the part ("SerialNumber", "adapter 02-FC-00-00-00-01", "the
// value") and the flag it carries, or no flag for the part a stable verdict rests on.
struct VerdictGround {
    std::string Part;
    std::string Flag;    // a flag's name, or empty
    std::string Reason;  // the flag's reason, or what the part is

    bool operator==(const VerdictGround&) const = default;
};

struct Verdict {
    VerdictKind Kind = VerdictKind::Absent;
    std::vector<VerdictGround> Grounds;
};

// The verdict of a binding's entry (ExportJson's, or one read back from a report).
Verdict BindingVerdict(const Json& entry);

// The verdict the entry carries (a report's "verdict" field), or for an entry written
// before reports carried one, BindingVerdict's.
Verdict VerdictOf(const Json& entry);

// {"verdict": "shared", "from": [{"part": ..., "flag": ... or null, "reason": ...}]}
Json VerdictJson(const Verdict& verdict);

// The lines of the raw view under a binding: "     verdict shared" and a line per ground.
std::string VerdictLines(const Verdict& verdict);

// The raw view's last lines: the stable bindings a host can rely on, then the others by
// verdict, each from VerdictOf.
std::string RelianceLines(const Json& report);

}  // namespace vek::report
