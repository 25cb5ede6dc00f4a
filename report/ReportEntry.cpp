#include "report/ReportEntry.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "boundary/LibraryDigest.h"
#include "collectors/InstallationValues.h"
#include "collectors/ProcessorSignature.h"
#include "report/ReportText.h"

namespace vek::report {
namespace {

constexpr std::size_t ScreenWidth = 100;
constexpr std::string_view IdentificationMarker = "VEK-Library-Identification-";

// Exports whose value is one text that a person can judge on its own.
bool FlagsWholeValue(std::string_view name) {
    return name == "GetBindingHardDrive" || name == "GetBindingVideo" || name == "GetBindingWindows";
}

std::string_view TextBeforeZero(const AttributeBytes& raw) {
    const auto end = std::find(raw.begin(), raw.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(raw.data()), static_cast<std::size_t>(end - raw.begin()));
}

// Every flag of every part, named after the part, for the export's own list.
void CollectPartFlags(const Json& parts, Json& flags) {
    for (const Json& part : parts) {
        if (!part.contains("flags")) continue;
        std::string name;
        if (part.contains("name")) name = part["name"].get<std::string>();
        if (part.contains("address")) name = "adapter " + part["address"].get<std::string>();
        if (part.contains("device")) name = part["device"].get<std::string>();
        for (Json flag : part["flags"]) {
            flag["part"] = name;
            flags.push_back(std::move(flag));
        }
    }
}

std::optional<Bytes> ExpectedResult(const ExportEntry& entry, const AttributeBytes& raw) {
    if (raw.empty()) return std::nullopt;
    if (entry.Binding) {
        Bytes digest(Sha256Size);
        Sha256Digest(raw.data(), raw.size(), digest.data());
        return digest;
    }
    if (raw.size() > 32) return std::nullopt;  // too long for the caller's buffer: nothing is written
    return raw;
}

Json BytesJson(const std::optional<Bytes>& bytes) {
    if (!bytes) return nullptr;
    return {{"length", bytes->size()}, {"hex", Hex(*bytes)}};
}

// --- the raw view ------------------------------------------------------------------------

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string Field(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_null()) return {};
    return found->dump();
}

// The escaped bytes in lines of at most width characters, never splitting an escape.
std::vector<std::string> EscapedLines(const Bytes& bytes, std::size_t width) {
    std::vector<std::string> lines(1);
    for (std::uint8_t b : bytes) {
        const std::string piece = report::Escaped(std::span(&b, 1));
        if (lines.back().size() + piece.size() > width) lines.emplace_back();
        lines.back() += piece;
    }
    return lines;
}

void AppendFlags(std::string& out, const Json& flags, const char* indent) {
    for (const Json& flag : flags) {
        out += std::string(indent) + "[" + Field(flag, "flag") + "] " + Field(flag, "reason") + "\n";
    }
}

void AppendMethods(std::string& out, const Json& parts) {
    std::string line = "     methods:";
    bool any = false;
    for (const Json& part : parts) {
        if (Field(part, "kind") != "method") continue;
        const std::string call = Field(part, "method") + (part["result"].get<bool>() ? " true" : " false");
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

void AppendParts(std::string& out, const Json& parts) {
    AppendMethods(out, parts);
    std::string lastObject;
    for (const Json& part : parts) {
        const std::string kind = Field(part, "kind");
        if (kind == "property") {
            const std::string object = Field(part, "class") + " object " + Field(part, "object");
            if (object != lastObject) out += "     " + object + ":\n";
            lastObject = object;
            const std::string value =
                part["value"].is_null() ? "null" : "\"" + report::Escaped(Field(part, "value")) + "\"";
            out += "       " + Padded(Field(part, "name"), 24) + " " + value + "\n";
            AppendFlags(out, part["flags"], "         ");
        } else if (kind == "adapter") {
            const bool ethernet = part["ethernet"].get<bool>();
            out += "     adapter " + Field(part, "position") + "  type " + Field(part, "type") +
                   (ethernet ? " (Ethernet)" : "           ") + "  " + Padded(Field(part, "address"), 17) + "  " +
                   (ethernet ? "adds " + Field(part, "bytes") : std::string("adds nothing")) + "\n";
            out += "       \"" + Field(part, "description") + "\"\n";
            AppendFlags(out, part["flags"], "         ");
        } else if (kind == "drive") {
            out += "     " + Field(part, "method") + " on " + Field(part, "device") + ": \"" + Field(part, "text") +
                   "\"" + (part["accepted"].get<bool>() ? "  <- the serial number" : "") + "\n";
            AppendFlags(out, part["flags"], "         ");
        }
    }
}

}  // namespace

Json PropertyPartsJson(const PropertyParts& parts, std::string_view className) {
    Json out = Json::array();
    for (const PropertyPart& part : parts) {
        const std::u16string_view name(part.Name);
        Json entry = {{"kind", "property"},          {"class", className}, {"object", part.Object},
                      {"name", Utf8FromUtf16(name)}, {"value", nullptr},   {"flags", Json::array()}};
        if (!part.Null) {
            const std::string value = Utf8FromUtf16(part.Value);
            entry["value"] = value;
            entry["flags"] = FlagsJson(FlagText(value));
        }
        out.push_back(std::move(entry));
    }
    return out;
}

Json AdapterPartsJson(const AdapterParts& parts) {
    Json out = Json::array();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const AdapterPart& part = parts[i];
        const std::size_t length = std::min<std::size_t>(part.AddressLength, part.Entry.Address.size());
        const std::span<const std::uint8_t> address(part.Entry.Address.data(), length);
        const bool ethernet = PackAdapterWords({part.Entry}).size() == 4;
        std::vector<Flag> flags = FlagAddress(address);
        for (const Flag& flag : FlagText(part.Description)) flags.push_back(flag);
        out.push_back({{"kind", "adapter"},
                       {"position", i},
                       {"type", part.Entry.Type},
                       {"ethernet", ethernet},
                       {"address", FormatAddress(address)},
                       {"bytes", Hex(PackAdapterWords({part.Entry}))},
                       {"description", report::Escaped(part.Description)},
                       {"flags", FlagsJson(flags)}});
    }
    return out;
}

Json DrivePartsJson(const DriveSerialParts& parts) {
    Json out = Json::array();
    for (const DriveMethodCall& call : parts.Calls) {
        out.push_back({{"kind", "method"}, {"method", call.Method}, {"result", call.Result}});
    }
    for (const DriveSerialOffer& offer : parts.Offers) {
        out.push_back({{"kind", "drive"},
                       {"method", offer.Method},
                       {"device", offer.Device},
                       {"text", report::Escaped(offer.Text)},
                       {"accepted", offer.Taken},
                       {"flags", FlagsJson(FlagText(offer.Text))}});
    }
    return out;
}

Collected CollectForReport(const ExportEntry& entry) {
    // The same collector each export runs, asked for its parts where it has any.
    const std::string_view name = entry.Name;
    Collected out;
    if (name == "GetBindingBios") {
        PropertyParts parts;
        out.Raw = CollectBiosProperties(&parts);
        out.Parts = PropertyPartsJson(parts, "Win32_BIOS");
    } else if (name == "GetBindingMotherBoard") {
        PropertyParts parts;
        out.Raw = CollectBaseBoardProperties(&parts);
        out.Parts = PropertyPartsJson(parts, "Win32_BaseBoard");
    } else if (name == "GetBindingHardDrive") {
        DriveSerialParts parts;
        out.Raw = CollectDriveSerial(&parts);
        out.Parts = DrivePartsJson(parts);
    } else if (name == "GetBindingMacAddress") {
        AdapterParts parts;
        out.Raw = CollectAdapterWords(&parts);
        out.Parts = AdapterPartsJson(parts);
    } else if (name == "GetBindingProcessor") {
        out.Raw = CollectProcessorSignature();
    } else if (name == "GetBindingUserName" || name == "GetDisplayUserName") {
        out.Raw = CollectUserName();
    } else if (name == "GetBindingVideo") {
        out.Raw = CollectDisplayAdapterId();
    } else if (name == "GetBindingWindows") {
        out.Raw = CollectProductId();
    } else if (name == "GetDisplayComputerName") {
        out.Raw = CollectComputerName();
    } else if (name == "GetDisplayLocalIpV4") {
        out.Raw = CollectLocalIpV4();
    } else {
        throw std::invalid_argument("the report knows no collector for " + std::string(name));
    }
    return out;
}

Json ExportJson(const ExportEntry& entry, const AttributeBytes& raw, const std::optional<Bytes>& written, Json parts) {
    const std::optional<Bytes> expected = ExpectedResult(entry, raw);
    Json flags = Json::array();
    if (raw.empty()) {
        flags = FlagsJson({{FlagKind::Empty, "the collector found nothing"}});
    } else if (FlagsWholeValue(entry.Name)) {
        flags = FlagsJson(FlagText(TextBeforeZero(raw)));
    }
    CollectPartFlags(parts, flags);
    Json out = {{"ordinal", entry.Ordinal},
                {"name", entry.Name},
                {"kind", entry.Binding ? "binding" : "display"},
                {"raw", {{"length", raw.size()}, {"hex", Hex(raw)}, {"text", report::Escaped(raw)}}},
                {"written", BytesJson(written)}};
    if (entry.Binding) out["rawDigest"] = expected ? Json(Hex(*expected)) : Json(nullptr);
    out["consistent"] = expected == written;
    out["parts"] = std::move(parts);
    out["flags"] = std::move(flags);
    return out;
}

std::optional<std::string> FindIdentificationText(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> marker;
    for (char c : IdentificationMarker) {
        marker.push_back(static_cast<std::uint8_t>(c));
        marker.push_back(0);
    }
    const auto found = std::search(file.begin(), file.end(), marker.begin(), marker.end());
    if (found == file.end()) return std::nullopt;
    std::string text;
    for (auto at = found; at + 1 < file.end(); at += 2) {
        if (at[0] == 0 && at[1] == 0) return text;
        if (at[1] != 0 || at[0] >= 0x80) return std::nullopt;  // the text is plain ASCII
        text += static_cast<char>(at[0]);
    }
    return std::nullopt;  // no terminator before the end of the file
}

Json ReportJson(const LibraryFile& library, const std::string& taken, Json exports) {
    return {{"format", FormatName},
            {"formatVersion", FormatVersion},
            {"taken", taken},
            {"program", {{"name", ProgramName}, {"version", ProgramVersion}}},
            {"library",
             {{"file", library.Name},
              {"size", library.Size},
              {"version", library.Version ? Json(*library.Version) : Json(nullptr)},
              {"identification", library.Identification ? Json(*library.Identification) : Json(nullptr)}}},
            {"exports", std::move(exports)}};
}

std::string UtcTimeText(long long secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool AllConsistent(const Json& report) {
    return std::all_of(report["exports"].begin(), report["exports"].end(),
                       [](const Json& e) { return e.value("consistent", false); });
}

std::string RawView(const Json& report) {
    const Json& library = report["library"];
    std::string out = Field(library, "file") + "  " + Field(library, "size") + " bytes  version " +
                      (library["version"].is_null() ? "none" : Field(library, "version")) + "\n";
    out += "  " + (library["identification"].is_null() ? "no identification text" : Field(library, "identification")) +
           "\n";
    out += "  " + Field(report["program"], "name") + " " + Field(report["program"], "version") + ", taken " +
           Field(report, "taken") + "\n";

    for (const Json& e : report["exports"]) {
        const bool binding = Field(e, "kind") == "binding";
        const Json& written = e["written"];
        const Bytes raw = *BytesFromHex(e["raw"]["hex"].get<std::string>());
        std::string result = "wrote nothing";
        if (!written.is_null()) {
            const Bytes bytes = *BytesFromHex(written["hex"].get<std::string>());
            result = binding ? "digest " + Hex(bytes)
                             : "\"" + report::Escaped(bytes) + "\" (" + std::to_string(bytes.size()) + " bytes)";
        }
        char ordinal[4];
        std::snprintf(ordinal, sizeof ordinal, "%2d", static_cast<int>(e["ordinal"].get<long long>()));
        out += "\n" + std::string(ordinal) + " " + Padded(Field(e, "name"), 24) + " " + result + "\n";

        const auto lines = EscapedLines(raw, ScreenWidth - 8);
        out += "     raw " + std::to_string(raw.size()) + " bytes" +
               (raw.empty() ? ": the collector found nothing" : ":") + "\n";
        if (!raw.empty()) {
            for (const std::string& line : lines) out += "       " + line + "\n";
        }
        if (!e.value("consistent", false)) {
            const std::string expected = !binding                   ? "the bytes above"
                                         : e["rawDigest"].is_null() ? "nothing"
                                                                    : e["rawDigest"].get<std::string>();
            out +=
                "     !!! MISMATCH: the export wrote " + (written.is_null() ? "nothing" : Field(written, "hex")) + "\n";
            out += "         but the raw bytes give " + expected + "\n";
        }
        AppendParts(out, e["parts"]);
        // Flags of the value itself; the parts showed their own.
        for (const Json& flag : e["flags"]) {
            if (!flag.contains("part")) out += "     [" + Field(flag, "flag") + "] " + Field(flag, "reason") + "\n";
        }
    }
    return out;
}

}  // namespace vek::report
