#include "report/ReportEntry.h"

#include <algorithm>

#include "boundary/LibraryDigest.h"
#include "report/ReportText.h"
#include "report/Verdict.h"

namespace vek::report {
namespace {

std::string_view TextBeforeZero(const AttributeBytes& raw) {
    const auto end = std::find(raw.begin(), raw.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(raw.data()), static_cast<std::size_t>(end - raw.begin()));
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

}  // namespace

std::vector<PropertyRecord> PropertyRecords(const PropertyParts& parts, std::string_view className) {
    std::vector<PropertyRecord> out;
    for (const PropertyPart& part : parts) {
        PropertyRecord record{std::string(className), static_cast<long long>(part.Object),
                              Utf8FromUtf16(std::u16string_view(part.Name)), std::nullopt, {}};
        if (!part.Null) {
            record.Value = Utf8FromUtf16(part.Value);
            record.Flags = Marks(FlagProperty(record.Name, *record.Value));
        }
        out.push_back(std::move(record));
    }
    return out;
}

std::vector<AdapterRecord> AdapterRecords(const AdapterParts& parts) {
    std::vector<AdapterRecord> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const AdapterPart& part = parts[i];
        const std::size_t length = std::min<std::size_t>(part.AddressLength, part.Entry.Address.size());
        const std::span<const std::uint8_t> address(part.Entry.Address.data(), length);
        const AttributeBytes words = PackAdapterWords({part.Entry});
        std::vector<Flag> flags = FlagAddress(address);
        for (const Flag& flag : FlagText(part.Description)) flags.push_back(flag);
        out.push_back({static_cast<long long>(i), static_cast<long long>(part.Entry.Type), words.size() == 4,
                       FormatAddress(address), Bytes(words.begin(), words.end()), part.Description, Marks(flags)});
    }
    return out;
}

PartList DriveRecords(const DriveSerialParts& parts) {
    PartList out;
    for (const DriveMethodCall& call : parts.Calls) out.Methods.push_back({call.Method, call.Result});
    for (const DriveSerialOffer& offer : parts.Offers) {
        out.Offers.push_back({offer.Method, offer.Device, offer.Text, offer.Taken, Marks(FlagSerial(offer.Text))});
    }
    return out;
}

ExportRecord BuildExport(const ExportEntry& entry, const AttributeBytes& raw, const std::optional<Bytes>& written,
                         PartList parts) {
    const std::optional<Bytes> expected = ExpectedResult(entry, raw);
    ExportRecord out;
    out.Ordinal = entry.Ordinal;
    out.Name = entry.Name;
    out.Binding = entry.Binding;
    out.Raw = Bytes(raw.begin(), raw.end());
    out.Written = written;
    if (entry.Binding) out.RawDigest = expected;
    out.Consistent = expected == written;
    out.Parts = std::move(parts);
    if (raw.empty()) {
        out.Flags = {{FlagKind::Empty, "the collector found nothing"}};
    } else if (entry.FlagsWholeValue) {
        const std::string_view text = TextBeforeZero(raw);
        out.Flags = Marks(entry.Collector == ExportCollector::DriveSerial ? FlagSerial(text) : FlagText(text));
    }
    if (entry.Binding) out.Judgement = BindingVerdict(out);
    return out;
}

}  // namespace vek::report
