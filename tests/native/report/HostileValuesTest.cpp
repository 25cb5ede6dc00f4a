// Firmware strings, adapter names and report files are outside input: a value with terminal
// escapes, control bytes, bytes from 0x80 or a backslash, or one of 4 KiB, goes through every
// place that shows a value (the raw view with its verdict lines, the comparison's raw lines and
// explanations, the vote), straight from the collectors' records and read back from a report
// file. No control byte reaches the output, and every place shows the value in the same form.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReportCaseFiles.h"
#include "ReportCases.h"
#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "report/ReportEntry.h"
#include "report/RawView.h"
#include "report/ReportFiles.h"
#include "report/ReportText.h"
#include "report/ReportWriter.h"
#include "report/Verdict.h"
#include "report/VoteScreen.h"
#include "tools/report/CompareCommand.h"

namespace vek::report {
namespace {

// Values from firmware reach the report as UTF-8 (WMI gives UTF-16); an adapter's description
// and a drive's text are the bytes the platform gave, in any code page.
const struct Hostile {
    const char* name;
    std::string value;
    bool utf8 = true;
} Hostiles[] = {
    {"a colour escape, BEL, BS and CR", "S4EW\\NX0R\x1B[31mRED\x07\x08\x0D"},
    {"an escape that sets the title", "\x1B]0;owned by the firmware\x07tail"},
    {"a string terminator and C1 controls", "\x1B]52;c;Zm9v\x1B\\\xC2\x90q\xC2\x9C\xC2\x9B" "31m"},
    {"a line feed inside", "first line\nsecond line"},
    {"a zero byte inside", std::string("before\0after", 12)},
    {"characters from U+0080", "caf\xC3\xA9 \xE2\x80\xAE" "drow"},
    {"bytes from 0x80 that are not UTF-8", "caf\xE9 \x80\x9B\xFE\xFF", false},
    {"a backslash", "t\\q\\x41"},
    {"DEL", "a\x7F" "b"},
    {"4 KiB of screen clearing", [] {
         std::string text;
         while (text.size() < 4096) text += "\x1B[2J\x1B[H";
         return text;
     }()},
};

// A byte that a terminal acts on or that is not ASCII: anything but printable ASCII and the
// line ends the programs write themselves.
std::string ControlBytesIn(const std::string& output) {
    std::string found;
    for (const char c : output) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\n') || b >= 0x7F) found += Escaped(std::string_view(&c, 1));
    }
    return found;
}

PartList Properties(const std::string& serial) {
    PartList parts;
    for (const char* name : {"Manufacturer", "SerialNumber"}) {
        const std::string value = std::string(name) == "SerialNumber" ? serial : "Maker Inc.";
        parts.Properties.push_back({"Win32_BaseBoard", 0, name, value, Marks(FlagText(value))});
    }
    return parts;
}

// The machine's adapter, and with a description the one that joined it.
PartList Adapters(const std::optional<std::string>& description) {
    AdapterParts adapters = {{{6, {0x3C, 0x7C, 0x3F, 0x12, 0x34, 0x56, 0, 0}}, 6, "Intel Ethernet"}};
    if (description) adapters.push_back({{6, {0x00, 0xE0, 0x4C, 0x68, 0x00, 0x01, 0, 0}}, 6, *description});
    PartList parts;
    parts.Adapters = AdapterRecords(adapters);
    return parts;
}

PartList Drive(const std::string& text) {
    DriveSerialParts parts;
    parts.Calls = {{"QuerySmartIdentify", true}};
    parts.Offers = {{"QuerySmartIdentify", "\\\\.\\PhysicalDrive0", text, true}};
    return DriveRecords(parts);
}

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Joined(const PartList& parts) {
    Bytes raw;
    for (const PropertyRecord& p : parts.Properties) raw.insert(raw.end(), p.Value->begin(), p.Value->end());
    for (const AdapterRecord& a : parts.Adapters) raw.insert(raw.end(), a.Words.begin(), a.Words.end());
    return raw;
}

// A report of one machine whose firmware, added adapter, drive and user name carry `value`;
// bytes that are not UTF-8 reach the adapter, the drive and the user name only.
Report Machine(const std::string& value, bool utf8 = true, bool adapterAdded = true) {
    Report report = NewReport({"VekNativeSupportX32.dll", 4096, "1.0.0.0", std::nullopt}, "2027-01-04T09:00:00Z", {});
    const PartList board = Properties(utf8 ? value : "plain value");
    const PartList adapters = Adapters(adapterAdded ? std::optional(value) : std::nullopt);
    report.Exports = {cases::Rebuilt("GetBindingMotherBoard", Joined(board), board),
                      cases::Rebuilt("GetBindingMacAddress", Joined(adapters), adapters),
                      cases::Rebuilt("GetBindingHardDrive", Of(value), Drive(value)),
                      cases::Rebuilt("GetBindingUserName", Of(value)),
                      cases::Rebuilt("GetDisplayComputerName", Of(value.substr(0, 32)))};
    return report;
}

// The same machine with ordinary values, as it was before.
Report Before() { return Machine("plain value", true, false); }

TEST(HostileValues, ReachNoTerminalRawAndShowOneFormEverywhere) {
    for (const Hostile& c : Hostiles) {
        SCOPED_TRACE(c.name);
        const Report machine = Machine(c.value, c.utf8);
        // Read back from its file too: the one reader gives the values the collectors gave.
        const std::string path = cases::Folder() + "/hostile.json";
        std::ofstream(path, std::ios::binary) << ReportFileText(machine);
        std::string error;
        const auto read = ReadReportFile(path, error);
        ASSERT_TRUE(read) << error;
        const std::string before = cases::Folder() + "/before.json";
        std::ofstream(before, std::ios::binary) << ReportFileText(Before());

        const std::string full = "\"" + Escaped(c.value) + "\"";
        const std::string quoted = QuotedEscaped(c.value, 40);  // where a line quotes it shortly
        for (const Report* report : {&machine, &*read}) {
            SCOPED_TRACE(report == &machine ? "as collected" : "read back");
            const std::string view = RawView(*report);
            EXPECT_EQ(ControlBytesIn(view), "");
            // The property, the adapter's description, the drive's text: the one form.
            if (c.utf8) {
                EXPECT_NE(view.find("SerialNumber             " + full + "\n"), std::string::npos) << view;
                EXPECT_NE(view.find("SerialNumber: " + quoted), std::string::npos) << view;
            }
            EXPECT_NE(view.find("\n       " + full + "\n"), std::string::npos) << view;
            EXPECT_NE(view.find("QuerySmartIdentify on \\\\.\\PhysicalDrive0: " + full), std::string::npos) << view;
            // The verdict quotes it in that form, shortened.
            EXPECT_NE(view.find("adapter 00-E0-4C-68-00-01: " + quoted), std::string::npos) << view;

            const Comparison comparison = CompareReports(Before(), *report);
            const std::string screen = FormatComparison(comparison);
            EXPECT_EQ(ControlBytesIn(screen), "");
            if (c.utf8) {
                EXPECT_NE(screen.find("SerialNumber changed from \"plain value\" to " + quoted), std::string::npos)
                    << screen;
            }
            EXPECT_NE(screen.find("adapter added: " + quoted + " 00-E0-4C-68-00-01"), std::string::npos) << screen;
            EXPECT_NE(screen.find("drive serial changed from \"plain value\" to " + quoted), std::string::npos)
                << screen;
            EXPECT_NE(screen.find("user name changed from \"plain value\" to " + quoted), std::string::npos)
                << screen;
            // The raw lines, however cut, cut between escapes: what they show reads back.
            std::istringstream lines(screen);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("    A ", 0) != 0 && line.rfind("    B ", 0) != 0) continue;
                std::string shown = line.substr(line.find('"') + 1);
                shown.pop_back();
                if (shown.rfind("...", 0) == 0) shown.erase(0, 3);
                if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0) shown.resize(shown.size() - 3);
                EXPECT_TRUE(Unescaped(shown).has_value()) << line;
            }
        }
        // Through the program's command, files in and the vote out.
        const CompareRun run = RunCompareCommand({"--compare", before, path, "--policy", "any"});
        EXPECT_EQ(run.Error, "");
        EXPECT_EQ(ControlBytesIn(run.Output), "");
        EXPECT_NE(run.Output.find(c.utf8 ? "rejected: 0 of 4 counted equal" : "accepted: 1 of 4 counted equal"),
                  std::string::npos)
            << run.Output;
    }
}

// A report file's own names and header texts are outside input as much as its values.
TEST(HostileValues, InAReportFilesNamesAndHeaderAreShownEscaped) {
    for (const Hostile& c : Hostiles) {
        SCOPED_TRACE(c.name);
        if (!c.utf8) continue;  // no such text reaches a JSON text: the reader refuses it
        Report report = Before();
        report.Library->Name = c.value;
        report.Library->Version = c.value;
        report.Taken = c.value;
        report.Exports[3].Name = c.value;  // a binding of a name the table does not know
        report.Exports[0].Parts.Properties[1].Name = c.value;
        report.Exports[0].Parts.Properties[1].Flags = {{FlagKind::Placeholder, c.value}};
        report.Exports[0].Judgement = BindingVerdict(report.Exports[0]);
        const std::string path = cases::Folder() + "/names.json";
        std::ofstream(path, std::ios::binary) << ReportFileText(report);
        const std::string before = cases::Folder() + "/before.json";
        std::ofstream(before, std::ios::binary) << ReportFileText(Before());
        std::string error;
        const auto read = ReadReportFile(path, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(ControlBytesIn(RawView(*read)), "");
        for (const auto& [a, b] : {std::pair{before, path}, std::pair{path, before}}) {
            const CompareRun run = RunCompareCommand({"--compare", a, b, "--policy", "all"});
            EXPECT_EQ(run.Error, "");
            EXPECT_EQ(ControlBytesIn(run.Output), "");
            EXPECT_NE(run.Output.find(Escaped(c.value.substr(0, 20))), std::string::npos) << run.Output;
        }
    }
}

}  // namespace
}  // namespace vek::report
