#include "report/RawView.h"

#include <cstdio>
#include <span>
#include <vector>

#include "report/ReportText.h"
#include "report/Screen.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

std::string Number(const std::optional<long long>& number) { return number ? std::to_string(*number) : std::string(); }

std::string InQuotes(std::string_view text) { return std::string(1, '"').append(Escaped(text)).append(1, '"'); }

// The escaped bytes in lines of at most width characters, never splitting an escape.
std::vector<std::string> EscapedLines(const std::vector<std::uint8_t>& bytes, std::size_t width) {
    std::vector<std::string> lines(1);
    for (std::uint8_t b : bytes) {
        const std::string piece = Escaped(std::span(&b, 1));
        if (lines.back().size() + piece.size() > width) lines.emplace_back();
        lines.back() += piece;
    }
    return lines;
}

void AppendFlags(std::string& out, const std::vector<Mark>& flags, const char* indent) {
    for (const Mark& flag : flags) {
        out += std::string(indent) + "[" + std::string(FlagName(flag.Kind)) + "] " + Escaped(flag.Reason) + "\n";
    }
}

void AppendMethods(std::string& out, const std::vector<MethodRecord>& methods) {
    std::string line = "     methods:";
    bool any = false;
    for (const MethodRecord& method : methods) {
        const std::string call = Escaped(method.Method) + (method.Result ? " true" : " false");
        if (any) line += ",";
        if (line.size() + call.size() + 2 > ScreenWidth) {
            out += line + "\n";
            line = "             ";
        }
        line += " " + call;
        any = true;
    }
    if (any) out += line + "\n";
}

void AppendParts(std::string& out, const PartList& parts) {
    AppendMethods(out, parts.Methods);
    std::string lastObject;
    for (const PropertyRecord& part : parts.Properties) {
        const std::string object = Escaped(part.Class) + " object " + std::to_string(part.Object);
        if (object != lastObject) out += "     " + object + ":\n";
        lastObject = object;
        out += "       " + Padded(Escaped(part.Name), 24) + " " + (part.Value ? InQuotes(*part.Value) : "null") + "\n";
        AppendFlags(out, part.Flags, "         ");
    }
    for (const AdapterRecord& part : parts.Adapters) {
        out += "     adapter " + Number(part.Position) + "  type " + Number(part.Type) +
               (part.Ethernet ? " (Ethernet)" : "           ") + "  " + Padded(Escaped(part.Address), 17) + "  " +
               (part.Ethernet ? "adds " + Hex(part.Words) : std::string("adds nothing")) + "\n";
        out += "       " + InQuotes(part.Description) + "\n";
        AppendFlags(out, part.Flags, "         ");
    }
    for (const OfferRecord& part : parts.Offers) {
        out += "     " + Escaped(part.Method) + " on " + EscapedName(part.Device) + ": " + InQuotes(part.Text) +
               (part.Accepted ? "  <- the serial number" : "") + "\n";
        AppendFlags(out, part.Flags, "         ");
    }
}

std::string Header(const Report& report) {
    std::string out;
    if (report.Library) {
        const LibraryFile& library = *report.Library;
        out += Escaped(library.Name) + "  " + std::to_string(library.Size) + " bytes  version " +
               Escaped(library.Version.value_or("none")) + "\n";
        out += "  " + Escaped(library.Identification.value_or("no identification text")) + "\n";
    } else {
        out += "no library named\n";
    }
    out += "  " + Escaped(report.ProgramName) + " " + Escaped(report.ProgramVersion) + ", taken " + Escaped(report.Taken) +
           "\n";
    return out;
}

std::string ExportBlock(const ExportRecord& e) {
    std::string result = "wrote nothing";
    if (e.Written) {
        result = e.Binding ? "digest " + Hex(*e.Written)
                           : "\"" + Escaped(*e.Written) + "\" (" + std::to_string(e.Written->size()) + " bytes)";
    }
    char ordinal[24];
    std::snprintf(ordinal, sizeof ordinal, "%2s", Number(e.Ordinal).c_str());
    std::string out = "\n" + std::string(ordinal) + " " + Padded(Escaped(e.Name), NameWidth) + " " + result + "\n";

    out += "     raw " + std::to_string(e.Raw.size()) + " bytes" +
           (e.Raw.empty() ? ": the collector found nothing" : ":") + "\n";
    if (!e.Raw.empty()) {
        for (const std::string& line : EscapedLines(e.Raw, ScreenWidth - 8)) out += "       " + line + "\n";
    }
    if (!e.Consistent.value_or(false)) {
        const std::string expected =
            !e.Binding ? "the bytes above" : (e.RawDigest ? Hex(*e.RawDigest) : std::string("nothing"));
        out += "     !!! MISMATCH: the export wrote " + (e.Written ? Hex(*e.Written) : std::string("nothing")) + "\n";
        out += "         but the raw bytes give " + expected + "\n";
    }
    AppendParts(out, e.Parts);
    AppendFlags(out, e.Flags, "     ");  // the value's own; the parts showed theirs
    if (e.Binding) out += VerdictLines(VerdictOf(e));
    return out;
}

}  // namespace

std::string RawView(const Report& report) {
    std::string out = Header(report);
    for (const ExportRecord& entry : report.Exports) out += ExportBlock(entry);
    return out + RelianceLines(report);
}

}  // namespace vek::report
