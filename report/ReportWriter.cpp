#include "report/ReportWriter.h"

#include <ctime>

#include "report/ReportText.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

Json FlagsJson(const std::vector<Mark>& flags) {
    Json out = Json::array();
    for (const Mark& flag : flags) out.push_back({{"flag", FlagName(flag.Kind)}, {"reason", flag.Reason}});
    return out;
}

Json BytesJson(const std::optional<Bytes>& bytes) {
    if (!bytes) return nullptr;
    return {{"length", bytes->size()}, {"hex", Hex(*bytes)}};
}

Json Optional(const std::optional<long long>& number) { return number ? Json(*number) : Json(nullptr); }
Json Optional(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json PartsJson(const PartList& parts) {
    Json out = Json::array();
    for (const PropertyRecord& part : parts.Properties) {
        out.push_back({{"kind", "property"},
                       {"class", part.Class},
                       {"object", part.Object},
                       {"name", part.Name},
                       {"value", Optional(part.Value)},
                       {"flags", FlagsJson(part.Flags)}});
    }
    for (const AdapterRecord& part : parts.Adapters) {
        out.push_back({{"kind", "adapter"},
                       {"position", Optional(part.Position)},
                       {"type", Optional(part.Type)},
                       {"ethernet", part.Ethernet},
                       {"address", part.Address},
                       {"bytes", Hex(part.Words)},
                       {"description", Escaped(part.Description)},
                       {"flags", FlagsJson(part.Flags)}});
    }
    for (const MethodRecord& part : parts.Methods) {
        out.push_back({{"kind", "method"}, {"method", part.Method}, {"result", part.Result}});
    }
    for (const OfferRecord& part : parts.Offers) {
        out.push_back({{"kind", "drive"},
                       {"method", part.Method},
                       {"device", part.Device},
                       {"text", Escaped(part.Text)},
                       {"accepted", part.Accepted},
                       {"flags", FlagsJson(part.Flags)}});
    }
    return out;
}

// The ground's reason as the file has always written it: a property's value quoted as it is
// (never cut inside a character), the other values escaped.
std::string ReasonText(const VerdictGround& ground) {
    std::string text = ground.Reason;
    if (ground.Value) {
        constexpr std::size_t Width = 40;
        text.append(1, '"')
            .append(ground.FileQuotesEscaped ? Shortened(Escaped(*ground.Value), Width)
                                             : ShortenedUtf8(*ground.Value, Width))
            .append(1, '"');
    }
    return text + ground.After;
}

}  // namespace

Json VerdictJson(const Verdict& verdict) {
    Json from = Json::array();
    for (const VerdictGround& ground : verdict.Grounds) {
        from.push_back({{"part", ground.Part},
                        {"flag", ground.Flag ? Json(FlagName(*ground.Flag)) : Json(nullptr)},
                        {"reason", ReasonText(ground)}});
    }
    return {{"verdict", VerdictName(verdict.Kind)}, {"from", std::move(from)}};
}

Json WriteExport(const ExportRecord& entry) {
    Json flags = FlagsJson(entry.Flags);
    for (const PartMark& mark : PartMarks(entry.Parts)) {
        flags.push_back({{"flag", FlagName(mark.Flag->Kind)}, {"reason", mark.Flag->Reason}, {"part", mark.Part}});
    }
    Json out = {{"ordinal", Optional(entry.Ordinal)},
                {"name", entry.Name},
                {"kind", entry.Binding ? "binding" : "display"},
                {"raw", {{"length", entry.Raw.size()}, {"hex", Hex(entry.Raw)}, {"text", Escaped(entry.Raw)}}},
                {"written", BytesJson(entry.Written)}};
    if (entry.Binding) out["rawDigest"] = entry.RawDigest ? Json(Hex(*entry.RawDigest)) : Json(nullptr);
    out["consistent"] = entry.Consistent ? Json(*entry.Consistent) : Json(nullptr);
    out["parts"] = PartsJson(entry.Parts);
    out["flags"] = std::move(flags);
    if (entry.Binding) out["verdict"] = VerdictJson(VerdictOf(entry));
    return out;
}

Json WriteReport(const Report& report) {
    Json exports = Json::array();
    for (const ExportRecord& entry : report.Exports) exports.push_back(WriteExport(entry));
    Json library = nullptr;
    if (report.Library) {
        library = {{"file", report.Library->Name},
                   {"size", report.Library->Size},
                   {"version", Optional(report.Library->Version)},
                   {"identification", Optional(report.Library->Identification)}};
    }
    return {{"format", FormatName},
            {"formatVersion", FormatVersion},
            {"taken", report.Taken},
            {"program", {{"name", report.ProgramName}, {"version", report.ProgramVersion}}},
            {"library", std::move(library)},
            {"exports", std::move(exports)}};
}

std::string ReportFileText(const Report& report) { return WriteReport(report).dump(1) + "\n"; }

Report NewReport(LibraryFile library, std::string taken, std::vector<ExportRecord> exports) {
    return {std::move(taken), std::string(ProgramName), std::string(ProgramVersion), std::move(library),
            std::move(exports)};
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

}  // namespace vek::report
