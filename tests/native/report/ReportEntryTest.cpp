/*
 * Checks how one export's raw bytes, written value and parts become a report entry, and how that
 * entry then reads as JSON, in the raw view and in a comparison. The helpers at the top make the
 * inputs, and BuildExport turns them into records. WriteExport gives a single record as JSON,
 * while NewReport gathers records into a report for RawView or WriteReport. Expected digests come
 * from the same Sha256Digest the library offers, so what is tested is the judging of a digest and
 * not the hash itself. The last two tests stand apart: they cover the search for the
 * identification text in a file's bytes and the form of the report's time.
 */
#include "report/ReportEntry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "boundary/LibraryDigest.h"
#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "report/Identification.h"
#include "report/RawView.h"
#include "report/ReportReader.h"
#include "report/ReportText.h"
#include "report/ReportWriter.h"
#include "ReportCases.h"

namespace vek::report {
namespace {

// Throws on a name the table does not have, so a misspelt export in a case fails its test with
// that name instead of dereferencing a null pointer.
const ExportEntry& Export(std::string_view name) {
    if (const ExportEntry* entry = FindExport(name)) return *entry;
    throw std::invalid_argument(std::string(name));
}

// Takes the length from the view: a plain literal ends at its first zero byte, so a value with
// zeros inside or at its end must come as a std::string built with an explicit length.
Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The entry as the program writes it into the report file.
Json ExportJson(const ExportEntry& entry, const Bytes& raw, const std::optional<Bytes>& written, PartList parts = {}) {
    return WriteExport(BuildExport(entry, raw, written, std::move(parts)));
}

// Fills only the property list of the parts. The class name matters because the flags depend on it
// and on the property name, not on the value alone.
PartList Properties(const PropertyParts& parts, std::string_view className) {
    PartList out;
    out.Properties = PropertyRecords(parts, className);
    return out;
}

// Takes the long way through BuildExport and WriteExport so that the parts are seen as the file
// holds them. The entry has no raw bytes although it has adapters; that does not matter here,
// since only its parts are returned.
Json AdapterPartsJson(const AdapterParts& parts) {
    PartList list;
    list.Adapters = AdapterRecords(parts);
    return WriteExport(BuildExport(*FindExport("GetBindingMacAddress"), {}, std::nullopt, list))["parts"];
}

// The buffer gets its full size first because Sha256Digest writes through a bare pointer and
// cannot grow it.
Bytes Digest(const Bytes& bytes) {
    Bytes digest(Sha256Size);
    Sha256Digest(bytes.data(), bytes.size(), digest.data());
    return digest;
}

// The check the report makes for each export: what it wrote is what the raw bytes give.
TEST(BuildExport, SaysWhetherTheResultIsWhatTheRawBytesGive) {
    Bytes wrongDigest = Digest(Of("abc"));
    // Flips the lowest bit of the last of the 32 bytes, so a check that compared only the start of
    // the digest would wrongly pass.
    wrongDigest[31] ^= 1;
    const struct {
        const char* name;
        const char* exportName;
        Bytes raw;
        std::optional<Bytes> written;
        bool consistent;
    } cases[] = {
        {"the digest of the raw bytes", "GetBindingBios", Of("abc"), Digest(Of("abc")), true},
        {"a digest one bit off", "GetBindingBios", Of("abc"), wrongDigest, false},
        {"nothing collected, nothing written", "GetBindingHardDrive", {}, std::nullopt, true},
        {"nothing collected, yet a digest written", "GetBindingHardDrive", {}, Digest(Of("abc")), false},
        {"bytes collected, nothing written", "GetBindingVideo", Of("PCI"), std::nullopt, false},
        {"a display value copied", "GetDisplayComputerName", Of("VM"), Of("VM"), true},
        {"a display value of another text", "GetDisplayComputerName", Of("VM"), Of("VX"), false},
        {"a display value too long to copy", "GetDisplayUserName", Bytes(33, 'a'), std::nullopt, true},
        {"a display value of 32 bytes", "GetDisplayUserName", Bytes(32, 'a'), Bytes(32, 'a'), true},
    };
    // Nothing written is judged by the kind of export. For a binding with three raw bytes it is a
    // mismatch. For a display export it is right once the value is too long: 32 bytes are copied
    // whole, 33 are not copied at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json entry = ExportJson(Export(c.exportName), c.raw, c.written);
        EXPECT_EQ(entry["consistent"], c.consistent);
        EXPECT_EQ(entry["raw"]["hex"], Hex(c.raw));
        EXPECT_EQ(entry["written"].is_null(), !c.written.has_value());
        // Inconsistent entries go through the reader too: a mismatch is a finding the report
        // carries, not a reason to refuse the document.
        const Report report = NewReport({"VekNativeSupportX32.dll", 0, std::nullopt, std::nullopt},
                                        "2026-12-30T09:00:00Z",
                                        {BuildExport(Export(c.exportName), c.raw, c.written)});
        const Json document = WriteReport(report);
        EXPECT_EQ(cases::Problem(document), std::nullopt);
        // Writing, reading and writing again must give an equal document, so a written field that
        // the reader drops or alters shows up here.
        EXPECT_EQ(WriteReport(ReadReport(document)), document);
    }
}

TEST(BuildExport, FlagsAnEmptyValueAndAWholeValueThatIsAPlaceholder) {
    const Json nothing = ExportJson(Export("GetBindingHardDrive"), {}, std::nullopt);
    ASSERT_EQ(nothing["flags"].size(), 1u);
    EXPECT_EQ(nothing["flags"][0]["flag"], "empty");
    // Eight zeros are text that was really collected, so the flag is placeholder and not empty,
    // even though the digest matches.
    const Json serial = ExportJson(Export("GetBindingHardDrive"), Of("00000000"), Digest(Of("00000000")));
    ASSERT_EQ(serial["flags"].size(), 1u);
    EXPECT_EQ(serial["flags"][0]["flag"], "placeholder");
    // One character is a filler only where a serial number belongs: the drive's, as a whole
    // value and as each drive's offer, and a WMI SerialNumber, not a board's revision.
    const Json drive = ExportJson(Export("GetBindingHardDrive"), Of("X"), Digest(Of("X")));
    ASSERT_EQ(drive["flags"].size(), 1u);
    EXPECT_EQ(drive["flags"][0]["flag"], "placeholder");
    DriveSerialParts offers;
    offers.Offers = {{"QuerySmartIdentify", "\\\\.\\PhysicalDrive0", "X", true}};
    EXPECT_EQ(DriveRecords(offers).Offers[0].Flags.size(), 1u);
    const auto board =
        PropertyRecords({{0, u"SerialNumber", false, u"X"}, {0, u"Version", false, u"1"}}, "Win32_BaseBoard");
    EXPECT_EQ(board[0].Flags.size(), 1u);
    EXPECT_EQ(board[1].Flags.size(), 0u);
    // The product id's own terminator and extra zero byte are not part of the text judged.
    const Bytes productId = Of(std::string("12345-oem-0000001-54321\0\0", 25));
    // The length 25 is 23 characters of text and two zero bytes; without it the string would end
    // before them. The digest covers all 25 bytes, while the flag is judged on the text alone.
    EXPECT_EQ(ExportJson(Export("GetBindingWindows"), productId, Digest(productId))["flags"][0]["flag"], "placeholder");
}

// The verdict goes with every binding's entry, made from the parts' flags; the raw view shows
// it under the binding and ends with the bindings a host can rely on.
TEST(BuildExport, GivesEachBindingAVerdictThatTheRawViewShows) {
    // The two values joined in this order are the raw bytes below: "The Wine Project" and "0" give
    // "The Wine Project0". Only the serial number appears in the expected verdict.
    const PropertyParts wine = {{0, u"Manufacturer", false, u"The Wine Project"}, {0, u"SerialNumber", false, u"0"}};
    const Bytes bios = Of("The Wine Project0");
    const Bytes user = Of(std::string("alice\0", 6));
    std::vector<ExportRecord> records = {
        BuildExport(Export("GetBindingBios"), bios, Digest(bios), Properties(wine, "Win32_BIOS")),
        BuildExport(Export("GetBindingHardDrive"), {}, std::nullopt),
        BuildExport(Export("GetBindingUserName"), user, Digest(user)),
        BuildExport(Export("GetDisplayLocalIpV4"), Of("192.0.2.2"), Of("192.0.2.2")),
    };
    // The JSON must be made before the records are moved into NewReport further down.
    Json exports = Json::array();
    for (const ExportRecord& record : records) exports.push_back(WriteExport(record));
    EXPECT_EQ(exports[0]["verdict"], Json::parse(R"({"verdict": "shared", "from": [{"part": "SerialNumber",
        "flag": "placeholder", "reason": "all zeros: nothing was programmed"}]})"));
    EXPECT_EQ(exports[1]["verdict"]["verdict"], "absent");
    EXPECT_EQ(exports[2]["verdict"]["verdict"], "stable");
    // A display export has no verdict key at all, rather than a null one; it is also left out of
    // the closing lists of the raw view.
    EXPECT_FALSE(exports[3].contains("verdict"));

    const std::string view = RawView(NewReport({"VekNativeSupportX32.dll", 4096, std::nullopt, std::nullopt},
                                               "2026-12-30T09:00:00Z", std::move(records)));
    const std::string shared =
        "\n     verdict: shared\n       SerialNumber: [placeholder] all zeros: nothing was programmed\n";
    ASSERT_NE(view.find(shared), std::string::npos) << view;
    // The first place that names the hard drive export is its own heading, as the closing list
    // comes last. The verdict standing before it therefore belongs to the BIOS entry.
    EXPECT_LT(view.find(shared), view.find("GetBindingHardDrive"));
    const std::string reliance =
        "\nbindings a host can rely on here (stable): GetBindingUserName\n"
        "  shared: GetBindingBios\n"
        "  absent: GetBindingHardDrive\n";
    // Guards the unsigned subtraction below: with a shorter view it would wrap round and substr
    // would throw instead of the test showing the text.
    ASSERT_GE(view.size(), reliance.size());
    EXPECT_EQ(view.substr(view.size() - reliance.size()), reliance) << view;
}

TEST(AdapterRecords, ShowsTheWholeAddressAndTheBytesEachAdapterAdds) {
    // An address array always has eight bytes, and the number before it says how many count. The
    // first adapter's 0x77 and 0x88 lie beyond its six and must not appear.
    const AdapterParts parts = {
        {{6, {0x02, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0x77, 0x88}}, 6, "TAP-Windows Adapter V9"},
        {{71, {0x00, 0x0C, 0x29, 0x01, 0x02, 0x03, 0, 0}}, 6, "Wireless"},
        {{6, {0x00, 0x0C, 0x29, 0x0E, 0x0F, 0x10, 0x11, 0x12}}, 8, "Long"},
    };
    const Json json = AdapterPartsJson(parts);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0]["address"], "02-00-A1-B2-C3-D4");
    // The last four of the six address bytes in reverse order: A1 B2 C3 D4 becomes d4c3b2a1.
    EXPECT_EQ(json[0]["bytes"], "d4c3b2a1");
    EXPECT_EQ(json[0]["ethernet"], true);
    EXPECT_EQ(json[1]["ethernet"], false);
    // An adapter of type 71 adds nothing to the binding, yet it stays in the list and still gets
    // its flags, as the check for "virtual" shows.
    EXPECT_EQ(json[1]["bytes"], "");
    EXPECT_EQ(json[2]["address"], "00-0C-29-0E-0F-10-11-12");
    // Joins the flag names with a space after each, so one comparison checks which flags there
    // are, how many and in what order.
    const auto kinds = [](const Json& part) {
        std::string out;
        for (const Json& flag : part["flags"]) out += flag["flag"].get<std::string>() + " ";
        return out;
    };
    EXPECT_EQ(kinds(json[0]), "locally-administered transient ");
    EXPECT_EQ(kinds(json[1]), "virtual ");
    // The parts' bytes, in order, are the binding's raw bytes.
    std::vector<AdapterEntry> entries;
    for (const AdapterPart& part : parts) entries.push_back(part.Entry);
    EXPECT_EQ(
        json[0]["bytes"].get<std::string>() + json[1]["bytes"].get<std::string>() + json[2]["bytes"].get<std::string>(),
        Hex(PackAdapterWords(entries)));
}

// Each bit of the address's first byte has its own flag, reason and words in an explanation.
TEST(AdapterRecords, FlagsTheGroupBitAndTheLocalBitEachForWhatItIs) {
    // Only the first address byte varies, so a difference in flags can come from nothing else. The
    // lambda returns a copy of the flags, which is needed because the parts they are taken from
    // are a temporary.
    const auto flagsOf = [](std::uint8_t first) {
        return AdapterPartsJson({{{6, {first, 0x00, 0x5E, 0x00, 0x00, 0x01, 0, 0}}, 6, "Adapter"}})[0]["flags"];
    };
    const Json group = flagsOf(0x01);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0]["flag"], "group-address");
    EXPECT_EQ(group[0]["reason"], "a group address: no adapter owns it");
    const Json local = flagsOf(0x02);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0]["flag"], "locally-administered");
    EXPECT_EQ(local[0]["reason"], "locally administered: set by software, not burnt in");

    // The raw bytes are filler, four for each adapter, and do not match the addresses. They only
    // have to differ between the two reports, here none against four, so that the binding counts
    // as changed; the expected words come from the adapter's part.
    const auto document = [](const AdapterParts& adapters) {
        PartList parts;
        parts.Adapters = AdapterRecords(adapters);
        const Bytes raw(4 * adapters.size(), 0x5E);
        Report report;
        report.Exports.push_back(cases::Rebuilt("GetBindingMacAddress", raw, parts));
        return report;
    };
    const Report before = document({});
    const Report after = document({{{6, {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01, 0, 0}}, 6, "Multicast"}});
    EXPECT_EQ(SummaryLine(CompareReports(before, after)),
              "0 of 1 bindings equal; GetBindingMacAddress differs: adapter added (group address)");
}

TEST(RawView, ShowsEachExportItsPartsAndAMismatchLoudlyWithinOneHundredColumns) {
    // The null serial number adds no bytes, so the raw value is the manufacturer's text alone; the
    // view must show it as null and not as an empty text.
    const PropertyParts properties = {{0, u"Manufacturer", false, u"To be filled by O.E.M."},
                                      {0, u"SerialNumber", true, u""}};
    const Bytes raw = Of("To be filled by O.E.M.");
    Bytes wrong = Digest(raw);
    // One wrong byte in the written digest makes the board's entry the single mismatch, which is
    // enough for AllConsistent to be false.
    wrong[0] ^= 0xFF;
    const Report report = NewReport(
        {"VekNativeSupportX32.dll", 4096, "1.0.0.0", "VEK-Library-Identification-X"}, "2026-12-30T09:00:00Z",
        {BuildExport(Export("GetBindingBios"), raw, Digest(raw), Properties(properties, "Win32_BIOS")),
         BuildExport(Export("GetBindingMotherBoard"), raw, wrong),
         BuildExport(Export("GetBindingProcessor"), Bytes(300, 'x'), Digest(Bytes(300, 'x'))),
         BuildExport(Export("GetDisplayLocalIpV4"), Of("192.0.2.2"), Of("192.0.2.2"))});
    EXPECT_FALSE(AllConsistent(report));
    const std::string view = RawView(report);

    // The ordinal is right-aligned in two columns and the name is padded to 25, so the values line
    // up. The ordinal is the export's own, not its place in the report: the fourth entry here
    // shows 10.
    EXPECT_NE(view.find("\n 1 GetBindingBios           digest " + Hex(Digest(raw)) + "\n"), std::string::npos) << view;
    EXPECT_NE(view.find("\n       Manufacturer             \"To be filled by O.E.M.\"\n"
                        "         [placeholder] firmware default text: the board maker filled nothing in\n"),
              std::string::npos)
        << view;
    EXPECT_NE(view.find("\n       SerialNumber             null\n"), std::string::npos) << view;
    EXPECT_NE(view.find("\n10 GetDisplayLocalIpV4      \"192.0.2.2\" (9 bytes)\n"), std::string::npos) << view;
    // Exactly one mismatch, under the export that has it.
    const auto mismatch = view.find("!!! MISMATCH");
    // Must stop the test when nothing is found, because the searches and comparisons below use
    // this position.
    ASSERT_NE(mismatch, std::string::npos);
    EXPECT_EQ(view.find("!!! MISMATCH", mismatch + 1), std::string::npos);
    EXPECT_LT(view.find("GetBindingMotherBoard"), mismatch);
    EXPECT_GT(view.find("GetBindingProcessor"), mismatch);

    std::istringstream lines(view);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
    // A long raw value is shown whole, over several lines.
    const std::string processor = view.substr(view.find("GetBindingProcessor"),
                                              view.find("GetDisplayLocalIpV4") - view.find("GetBindingProcessor"));
    // The count is exact, so no other text in this stretch may contain an x. A label such as "hex"
    // added to the raw view there would break the test though all 300 characters are shown.
    EXPECT_EQ(std::count(processor.begin(), processor.end(), 'x'), 300);
}

TEST(FindIdentificationText, ReadsTheUtf16TextAfterItsMarker) {
    // Little-endian UTF-16 for ASCII text: a zero byte follows each character, so "VE" becomes 56
    // 00 45 00.
    const auto utf16 = [](std::string_view text) {
        Bytes out;
        for (char c : text) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
        return out;
    };
    const auto join = [](std::initializer_list<Bytes> pieces) {
        Bytes out;
        for (const Bytes& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
        return out;
    };
    // Seven bytes stand before the first text, so it starts at an odd offset and the search may
    // not assume alignment. The two non-ASCII cases need both bytes of a character looked at: by
    // its low byte alone, 0x0141 would pass for "A" and 0x0100 for the terminator.
    const struct {
        const char* name;
        Bytes file;
        std::optional<std::string> text;
    } cases[] = {
        {"inside other bytes",
         join({Bytes(7, 0xCC), utf16("VEK-Library-Identification-NativeX32"), Bytes(2, 0), Of("MZ")}),
         "VEK-Library-Identification-NativeX32"},
        {"marker only as 8-bit text", join({Of("VEK-Library-Identification-NativeX32"), Bytes(2, 0)}), std::nullopt},
        {"no terminator before the end", utf16("VEK-Library-Identification-Native"), std::nullopt},
        {"a character that is not ASCII", join({utf16("VEK-Library-Identification-"), Bytes{0x41, 0x01}, Bytes(2, 0)}),
         std::nullopt},
        {"a character whose low byte is zero",
         join({utf16("VEK-Library-Identification-"), Bytes{0x00, 0x01}, Bytes(2, 0)}), std::nullopt},
        {"an empty file", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindIdentificationText(c.file), c.text);
    }
}

TEST(UtcTimeText, WritesTheTimeAsTheSchemaSays) {
    EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00Z");
    // 1798623667 seconds are 20817 whole days and 34867 seconds, which is 09:41:07. The hour,
    // minute and second differ, so swapped fields would show, and the hour and second need their
    // leading zero.
    EXPECT_EQ(UtcTimeText(1798623667), "2026-12-30T09:41:07Z");
}

}  // namespace
}  // namespace vek::report
