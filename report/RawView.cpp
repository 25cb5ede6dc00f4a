#include "report/RawView.h"

#include <cstdio>
#include <span>
#include <vector>

#include "report/JsonFields.h"
#include "report/ReportText.h"
#include "report/Screen.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

std::string Number(const Json& object, const char* key) {
    const auto number = IntegerField(object, key);
    return number ? std::to_string(*number) : std::string();
}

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

void AppendFlags(std::string& out, const Json& part, const char* indent) {
    for (const Json* flag : ObjectItems(part, "flags")) {
        out += std::string(indent) + "[" + TextOf(*flag, "flag") + "] " + TextOf(*flag, "reason") + "\n";
    }
}

void AppendMethods(std::string& out, const std::vector<const Json*>& parts) {
    std::string line = "     methods:";
    bool any = false;
    for (const Json* part : parts) {
        if (TextOf(*part, "kind") != "method") continue;
        const std::string call =
            TextOf(*part, "method") + (TruthField(*part, "result").value_or(false) ? " true" : " false");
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

// The parts only add to what is shown: one of another shape shows what it has.
void AppendParts(std::string& out, const Json& entry) {
    const std::vector<const Json*> parts = ObjectItems(entry, "parts");
    AppendMethods(out, parts);
    std::string lastObject;
    for (const Json* part : parts) {
        const std::string kind = TextOf(*part, "kind");
        if (kind == "property") {
            const std::string object = TextOf(*part, "class") + " object " + Number(*part, "object");
            if (object != lastObject) out += "     " + object + ":\n";
            lastObject = object;
            std::string value = "null";
            if (const auto text = TextField(*part, "value"))
                value = std::string(1, '"').append(Escaped(*text)).append(1, '"');
            out += "       " + Padded(TextOf(*part, "name"), 24) + " " + value + "\n";
            AppendFlags(out, *part, "         ");
        } else if (kind == "adapter") {
            const bool ethernet = TruthField(*part, "ethernet").value_or(false);
            out += "     adapter " + Number(*part, "position") + "  type " + Number(*part, "type") +
                   (ethernet ? " (Ethernet)" : "           ") + "  " + Padded(TextOf(*part, "address"), 17) + "  " +
                   (ethernet ? "adds " + TextOf(*part, "bytes") : std::string("adds nothing")) + "\n";
            out += "       \"" + TextOf(*part, "description") + "\"\n";
            AppendFlags(out, *part, "         ");
        } else if (kind == "drive") {
            out += "     " + TextOf(*part, "method") + " on " + TextOf(*part, "device") + ": \"" +
                   TextOf(*part, "text") + "\"" +
                   (TruthField(*part, "accepted").value_or(false) ? "  <- the serial number" : "") + "\n";
            AppendFlags(out, *part, "         ");
        }
    }
}

std::string Header(const Json& report) {
    const Json& library = RequiredObject(report, "library", {"the report", "library"});
    const std::string in = "the report's library";
    const auto version = NullableText(library, "version", {in, "version"});
    const auto identification = NullableText(library, "identification", {in, "identification text"});
    const Json& program = RequiredObject(report, "program", {"the report", "program"});
    std::string out = RequiredText(library, "file", {in, "file name"}) + "  " +
                      std::to_string(RequiredInteger(library, "size", {in, "size"})) + " bytes  version " +
                      version.value_or("none") + "\n";
    out += "  " + identification.value_or("no identification text") + "\n";
    out += "  " + RequiredText(program, "name", {"the report's program", "name"}) + " " +
           RequiredText(program, "version", {"the report's program", "version"}) + ", taken " +
           RequiredText(report, "taken", {"the report", "time taken"}) + "\n";
    return out;
}

std::string ExportBlock(const Json& e, std::size_t index) {
    const std::string name = RequiredText(e, "name", {"export " + std::to_string(index), "name"});
    const bool binding = RequiredText(e, "kind", {name, "kind"}) == "binding";
    const Json* written = NullableObject(e, "written", {name, "written bytes"});
    const auto raw = RequiredHex(RequiredObject(e, "raw", {name, "raw bytes"}), "hex", {name, "raw bytes in hex"});
    std::string result = "wrote nothing";
    if (written != nullptr) {
        const auto bytes = RequiredHex(*written, "hex", {name, "written bytes in hex"});
        result = binding ? "digest " + Hex(bytes)
                         : "\"" + Escaped(bytes) + "\" (" + std::to_string(bytes.size()) + " bytes)";
    }
    char ordinal[24];
    std::snprintf(ordinal, sizeof ordinal, "%2lld", RequiredInteger(e, "ordinal", {name, "ordinal"}));
    std::string out = "\n" + std::string(ordinal) + " " + Padded(name, NameWidth) + " " + result + "\n";

    out += "     raw " + std::to_string(raw.size()) + " bytes" + (raw.empty() ? ": the collector found nothing" : ":") +
           "\n";
    if (!raw.empty()) {
        for (const std::string& line : EscapedLines(raw, ScreenWidth - 8)) out += "       " + line + "\n";
    }
    if (!RequiredTruth(e, "consistent", {name, "consistency"})) {
        const auto rawDigest = binding ? NullableText(e, "rawDigest", {name, "digest of its raw bytes"}) : std::nullopt;
        const std::string expected = !binding ? "the bytes above" : rawDigest.value_or("nothing");
        out +=
            "     !!! MISMATCH: the export wrote " + (written == nullptr ? "nothing" : TextOf(*written, "hex")) + "\n";
        out += "         but the raw bytes give " + expected + "\n";
    }
    AppendParts(out, e);
    // Flags of the value itself; the parts showed their own.
    for (const Json* flag : ObjectItems(e, "flags")) {
        if (!flag->contains("part")) out += "     [" + TextOf(*flag, "flag") + "] " + TextOf(*flag, "reason") + "\n";
    }
    if (binding) out += VerdictLines(VerdictOf(e));
    return out;
}

}  // namespace

std::string RawView(const Json& report) {
    std::string out = Header(report);
    const Json& exports = RequiredList(report, "exports", {"the report", "list of exports"});
    for (std::size_t i = 0; i < exports.size(); ++i) {
        if (!exports[i].is_object()) throw ReportError("export " + std::to_string(i) + " is not an object");
        out += ExportBlock(exports[i], i);
    }
    return out + RelianceLines(report);
}

}  // namespace vek::report
