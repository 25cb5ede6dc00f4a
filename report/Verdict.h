#pragma once

// What a binding is worth on this machine, for a host that binds a licence to it: stable;
// shared, when many machines give the same digest (a placeholder, a model's identifier);
// volatile, when it is made of parts that come and go; absent, when the export wrote nothing.
// Judged from the export's entry in the report, from what it wrote and from the flags of the
// parts that enter its digest, and shown with them.

#include <string>
#include <string_view>

#include "report/ReportModel.h"

namespace vek::report {

std::string_view VerdictName(VerdictKind kind);

// The kind of that name; nothing for a name this program does not know.
std::optional<VerdictKind> VerdictKindNamed(std::string_view name);

// The verdict of a binding's entry, from its parts and flags.
Verdict BindingVerdict(const ExportRecord& entry);

// The verdict the entry carries (a report's own), or for an entry written before reports
// carried one, BindingVerdict's.
Verdict VerdictOf(const ExportRecord& entry);

// A ground as a line shows it: "SerialNumber: [placeholder] all zeros: nothing was programmed".
std::string GroundText(const VerdictGround& ground);

// The lines of the raw view under a binding: "     verdict shared" and a line per ground.
std::string VerdictLines(const Verdict& verdict);

// The raw view's last lines: the stable bindings a host can rely on, then the others by
// verdict, each from VerdictOf.
std::string RelianceLines(const Report& report);

}  // namespace vek::report
