#include "report/ComparisonScreen.h"

#include <algorithm>

#include "report/ReportText.h"
#include "report/Screen.h"

namespace vek::report {
namespace {

// The last place at or before `at` where an escape of the escaped text starts or ends.
std::size_t EscapeBoundary(std::string_view escaped, std::size_t at) {
    std::size_t boundary = 0;
    for (std::size_t i = 0; i < escaped.size() && i <= at;) {
        boundary = i;
        i += escaped[i] != '\\' ? 1 : (i + 1 < escaped.size() && escaped[i + 1] == '\\' ? 2 : 4);
        if (i <= at) boundary = i;
    }
    return std::min(boundary, escaped.size());
}

// At most width characters of the escaped text, cut between escapes; a cut one ends in "...".
std::string ShortenedEscaped(std::string_view escaped, std::size_t width) {
    if (escaped.size() <= width) return std::string(escaped);
    return std::string(escaped.substr(0, EscapeBoundary(escaped, width - 3))) + "...";
}

// A long value is shown from shortly before the first byte in which it differs from the other
// report's, so that the difference is on screen.
void AppendRawLine(std::string& out, const char* label, const std::string& escaped, std::size_t length,
                   std::size_t firstDifference) {
    constexpr std::size_t Context = 16;
    std::string head = std::string("    ").append(label);
    head += Padded(std::string(" ").append(std::to_string(length)).append(" bytes"), 12) + " ";
    const std::size_t room = ScreenWidth - head.size() - 2;
    std::string shown = ShortenedEscaped(escaped, room);
    if (firstDifference != std::string::npos && firstDifference + Context > room && escaped.size() > room) {
        // From a little before the difference, but never leaving room unused at the end.
        const std::size_t start =
            EscapeBoundary(escaped, std::min(firstDifference - Context, escaped.size() - (room - 3)));
        shown = "..." + ShortenedEscaped(std::string_view(escaped).substr(start), room - 3);
    }
    out += head + "\"" + shown + "\"\n";
}

std::size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? std::string::npos : static_cast<std::size_t>(inA - a.begin());
}

}  // namespace

std::string LibraryLine(const char* label, const Report& report) {
    std::string line = std::string("report ") + label + ": ";
    if (report.Library) {
        line += Escaped(report.Library->Name);
        const std::string version = report.Library->Version.value_or("");
        if (!version.empty()) line.append(" ").append(Escaped(version));
    }
    if (!report.Taken.empty()) line += ", taken " + Escaped(report.Taken);
    return line + "\n";
}

std::string SummaryLine(const Comparison& comparison) {
    std::string line =
        std::to_string(comparison.EqualBindings) + " of " + std::to_string(comparison.Bindings) + " bindings equal";
    for (const ExportComparison& e : comparison.Exports) {
        if (e.Binding && !e.Equal) line += "; " + Escaped(e.Name) + " differs: " + e.Summary;
    }
    return line;
}

std::string FormatComparison(const Comparison& comparison) {
    std::string out;
    for (const bool bindings : {true, false}) {
        if (!bindings) out += "display values (compared, not counted):\n";
        for (const ExportComparison& e : comparison.Exports) {
            if (e.Binding != bindings) continue;
            out += Padded(Escaped(e.Name), NameWidth) + " " + (e.Equal ? "equal" : "differs: " + e.Summary) + "\n";
            const std::string rawA = Escaped(e.RawA);
            const std::string rawB = Escaped(e.RawB);
            if (e.Equal && e.RawA == e.RawB) {
                AppendRawLine(out, "A=B", rawA, e.RawA.size(), std::string::npos);
            } else {
                const std::size_t first = FirstDifference(rawA, rawB);
                AppendRawLine(out, "A  ", rawA, e.RawA.size(), first);
                AppendRawLine(out, "B  ", rawB, e.RawB.size(), first);
            }
            for (const std::string& detail : e.Details) AppendWrapped(out, detail);
        }
    }
    return out + SummaryLine(comparison) + "\n";
}

}  // namespace vek::report
