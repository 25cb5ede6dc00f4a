#include "report/ReportEntry.h"

#include <algorithm>

#include "boundary/LibraryDigest.h"
#include "report/JsonFields.h"
#include "report/ReportText.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

std::string_view TextBeforeZero(const AttributeBytes& raw) {
    const auto end = std::find(raw.begin(), raw.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(raw.data()), static_cast<std::size_t>(end - raw.begin()));
}

// Every flag of every part, named after the part, for the export's own list.
void CollectPartFlags(const Json& parts, Json& flags) {
    for (const Json& part : parts) {
        if (!part.contains("flags")) continue;
        std::string name = TextField(part, "name").value_or("");
        if (const auto address = TextField(part, "address")) name = "adapter " + *address;
        if (const auto device = TextField(part, "device")) name = *device;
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
            entry["flags"] = FlagsJson(FlagProperty(Utf8FromUtf16(name), value));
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
                       {"flags", FlagsJson(FlagSerial(offer.Text))}});
    }
    return out;
}

Json ExportJson(const ExportEntry& entry, const AttributeBytes& raw, const std::optional<Bytes>& written, Json parts) {
    const std::optional<Bytes> expected = ExpectedResult(entry, raw);
    Json flags = Json::array();
    if (raw.empty()) {
        flags = FlagsJson({{FlagKind::Empty, "the collector found nothing"}});
    } else if (entry.FlagsWholeValue) {
        const std::string_view text = TextBeforeZero(raw);
        flags = FlagsJson(entry.Collector == ExportCollector::DriveSerial ? FlagSerial(text) : FlagText(text));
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
    if (entry.Binding) out["verdict"] = VerdictJson(BindingVerdict(out));
    return out;
}

}  // namespace vek::report
