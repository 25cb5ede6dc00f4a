#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "report/ReportFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ReportCaseFiles.h"
#include "ReportCases.h"
#include "boundary/LibraryDigest.h"
#include "report/ReportEntry.h"
#include "report/ReportText.h"

namespace vek::report {
namespace {

using cases::Fixture;
using cases::Folder;

Json ReadFixture(std::string name) {
    name.resize(name.size() - std::string_view(".json").size());
    return cases::Case(name);
}

// Every case is a report the program could have written: each entry is what the program
// writes for its raw bytes, what the export wrote and its parts, and agrees with its digest.
TEST(ReportCases, AreReportsTheProgramCouldHaveWritten) {
    for (const std::string& name : cases::Names()) {
        SCOPED_TRACE(name);
        const Json report = cases::Case(name);
        if (name != "future-version") {
            EXPECT_EQ(ReportProblem(report), std::nullopt);
        }
        ASSERT_EQ(report["exports"].size(), std::size(ExportTable));
        for (const Json& entry : report["exports"]) {
            SCOPED_TRACE(entry["name"].get<std::string>());
            const ExportEntry* row = FindExport(entry["name"].get<std::string>());
            ASSERT_NE(row, nullptr);
            const Bytes raw = *BytesFromHex(entry["raw"]["hex"].get<std::string>());
            std::optional<Bytes> written;
            if (!entry["written"].is_null()) written = BytesFromHex(entry["written"]["hex"].get<std::string>());
            Json parts = entry["parts"];
            EXPECT_EQ(ExportJson(*row, raw, written, parts), entry);
            EXPECT_EQ(entry["consistent"], true);
        }
    }
}

// Each case is the base report of one machine with one thing changed, as a support desk
// gets it: a report from before and one from after.
TEST(CompareReportFiles, NamesWhatChangedFromTheParts) {
    const struct {
        const char* a;
        const char* b;
        int status;
        const char* summary;
        const char* detail;  // a line the output must hold
    } cases[] = {
        {"base.json", "base.json", 0, "8 of 8 bindings equal", "GetBindingMacAddress     equal"},
        {"base.json", "adapter-added.json", 1,
         "7 of 8 bindings equal; GetBindingMacAddress differs: adapter added (locally administered address, comes "
         "and goes)",
         "    adapter added: \"TAP-Windows Adapter V9\" 02-FF-0A-1B-2C-3D (locally administered address, comes\n"
         "      and goes)\n"},
        {"adapter-added.json", "base.json", 1,
         "7 of 8 bindings equal; GetBindingMacAddress differs: adapter removed (locally administered address, comes "
         "and goes)",
         "    adapter removed: \"TAP-Windows Adapter V9\" 02-FF-0A-1B-2C-3D"},
        {"base.json", "adapters-reordered.json", 1,
         "7 of 8 bindings equal; GetBindingMacAddress differs: the same adapters in another order",
         "    the same adapters in another order; now 00-E0-4C-68-00-01, 3C-7C-3F-12-34-56"},
        // Only properties that carry the firmware's version changed: a firmware update, named
        // by the version text when it changed and by the vendor's revision when only that did.
        {"base.json", "property-changed.json", 1,
         "7 of 8 bindings equal; GetBindingBios differs: firmware updated from \"ALASKA - 1072009\" to \"ALASKA - "
         "1072010\"",
         "    B   124 bytes   \"...gatrends Inc.BIOS Date: 03/14/23PF3ABCDEBIOS Date: 03/14/23ALASKA - 1072010\"\n"},
        {"base.json", "firmware-updated.json", 1,
         "7 of 8 bindings equal; GetBindingBios differs: firmware updated from \"BIOS Date: 03/14/23\" to \"BIOS "
         "Date: 08/02/24\"",
         "    Caption changed from \"BIOS Date: 03/14/23\" to \"BIOS Date: 08/02/24\"\n"},
        {"base.json", "firmware-and-adapter.json", 1,
         "6 of 8 bindings equal; GetBindingBios differs: firmware updated from \"BIOS Date: 03/14/23\" to \"BIOS "
         "Date: 08/02/24\"; GetBindingMacAddress differs: adapter added (locally administered address, comes and "
         "goes)",
         "    firmware updated from \"BIOS Date: 03/14/23\" to \"BIOS Date: 08/02/24\"\n"},
        {"base.json", "placeholder.json", 1,
         "7 of 8 bindings equal; GetBindingMotherBoard differs: SerialNumber changed from \"M80-C4001234567\" to "
         "\"To be filled by O.E.M.\" (placeholder)",
         "GetBindingMotherBoard    differs: SerialNumber changed"},
        {"placeholder.json", "placeholder.json", 0, "8 of 8 bindings equal",
         "    SerialNumber is a placeholder (firmware default text: the board maker filled nothing in):\n"
         "      machines that share it share this digest\n"},
        {"base.json", "drive-other-method.json", 1,
         "7 of 8 bindings equal; GetBindingHardDrive differs: drive serial from another method",
         "    drive serial from another method: QuerySmartIdentify on \\\\.\\PhysicalDrive0 before,\n"
         "      QueryStorageDeviceDescriptor on \\\\.\\PhysicalDrive0 now\n"},
        // Display values are compared and shown, never counted.
        {"base.json", "adapter-added.json", 1, nullptr, "GetDisplayLocalIpV4      differs: local IPv4 address changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        const CompareRun run = CompareReportFiles(Fixture(c.a), Fixture(c.b));
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Error, "");
        if (c.summary) {
            EXPECT_NE(run.Output.find(std::string("\n") + c.summary + "\n"), std::string::npos) << run.Output;
        }
        EXPECT_NE(run.Output.find(std::string("\n") + c.detail), std::string::npos) << run.Output;
    }
}

TEST(CompareReportFiles, KeepsEveryLineWithinOneHundredColumns) {
    const CompareRun run = CompareReportFiles(Fixture("base.json"), Fixture("drive-other-method.json"));
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("7 of 8", 0) == 0) continue;  // the summary line is as long as its differences
        EXPECT_LE(line.size(), 100u) << line;
    }
}

TEST(CompareReportFiles, RefusesWhatIsNotAReportOfAKnownVersion) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"broken.json", "broken.json: not a JSON document"},
        {"future-version.json",
         "future-version.json: report format version 2 is not known here (this program reads 1)"},
        {nullptr, "no-such-file.json: cannot be read"},
    };
    for (const auto& c : cases) {
        for (const bool second : {false, true}) {
            SCOPED_TRACE(std::string(c.message) + (second ? " as B" : " as A"));
            const std::string file = c.file ? Fixture(c.file) : Folder() + "/no-such-file.json";
            const CompareRun run = second ? CompareReportFiles(Fixture("base.json"), file)
                                          : CompareReportFiles(file, Fixture("base.json"));
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(run.Output, "");
            EXPECT_NE(run.Error.find(c.message), std::string::npos) << run.Error;
        }
    }
}

// A document of the right version whose inside is damaged is refused whole, never half read.
TEST(ReportProblem, RefusesADamagedInside) {
    const struct {
        const char* name;
        void (*damage)(Json&);
        const char* problem;
    } cases[] = {
        {"not an object",
         [](Json& d) {
             d = Json::array({1, 2});
         },
         "not a report"},
        {"another format", [](Json& d) { d["format"] = "something-else"; }, "not a report"},
        {"version as text", [](Json& d) { d["formatVersion"] = "1"; }, "no format version"},
        {"no exports", [](Json& d) { d.erase("exports"); }, "lists no exports"},
        {"export without name", [](Json& d) { d["exports"][0].erase("name"); }, "export 0 has no name"},
        {"unknown kind", [](Json& d) { d["exports"][1]["kind"] = "other"; }, "GetBindingHardDrive has no kind"},
        {"raw not hex", [](Json& d) { d["exports"][2]["raw"]["hex"] = "0g"; }, "GetBindingMacAddress has no raw"},
        {"raw of odd length", [](Json& d) { d["exports"][2]["raw"]["hex"] = "abc"; }, "has no raw bytes"},
        {"written a number", [](Json& d) { d["exports"][3]["written"] = 5; }, "written value that is not hex"},
        {"written missing", [](Json& d) { d["exports"][3].erase("written"); }, "does not say what the export wrote"},
        {"parts not a list", [](Json& d) { d["exports"][0]["parts"] = "x"; }, "parts that are not a list"},
    };
    ASSERT_EQ(ReportProblem(ReadFixture("base.json")), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json document = ReadFixture("base.json");
        c.damage(document);
        const auto problem = ReportProblem(document);
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
}

// Parts of unexpected shapes come from a newer writer of the same version or from a hand
// edit: they must be read as missing, never crash the comparison.
TEST(CompareReports, ReadsOddPartsAsMissing) {
    Json a = ReadFixture("base.json");
    Json b = ReadFixture("adapter-added.json");
    b["exports"][2]["parts"][3]["description"] = 42;
    b["exports"][2]["parts"][3]["flags"] = "none";
    b["exports"][2]["parts"].push_back("not an object");
    b["exports"][0]["parts"][0]["object"] = "zero";
    const Comparison comparison = CompareReports(a, b);
    EXPECT_EQ(comparison.EqualBindings, 7);
    EXPECT_EQ(SummaryLine(comparison), "7 of 8 bindings equal; GetBindingMacAddress differs: adapter added");
}

// Two adapters whose bytes 2 to 5 agree add the same word twice: a second one is an
// adapter added, not the same adapters.
TEST(CompareReports, TellsASecondAdapterWithTheSameWordFromTheFirst) {
    Json a = ReadFixture("base.json");
    Json b = a;
    Json& mac = b["exports"][2];
    Json copy = mac["parts"][0];
    copy["position"] = 3;
    copy["address"] = "3E-7C-3F-12-34-56";
    copy["description"] = "USB Ethernet (dock)";
    mac["parts"].push_back(copy);
    mac["raw"]["hex"] = mac["raw"]["hex"].get<std::string>() + copy["bytes"].get<std::string>();
    mac["written"]["hex"] = std::string(64, 'e');
    EXPECT_EQ(SummaryLine(CompareReports(a, b)), "7 of 8 bindings equal; GetBindingMacAddress differs: adapter added");
    EXPECT_EQ(SummaryLine(CompareReports(b, a)),
              "7 of 8 bindings equal; GetBindingMacAddress differs: adapter removed");
}

// A firmware update changes only the properties that carry its version; another property
// changed beside them is no firmware update, nor is a changed board revision.
TEST(CompareReports, CallsAChangeAFirmwareUpdateOnlyWhenOnlyVersionPropertiesChanged) {
    const Json a = ReadFixture("base.json");
    const struct {
        const char* name;
        const char* export_;
        const char* property;
        const char* value;
        const char* summary;
    } cases[] = {
        {"and a new serial number", "GetBindingBios", "SerialNumber", "PF3XYZ12",
         "GetBindingBios differs: Caption and 4 more properties changed"},
        {"a board revision", "GetBindingMotherBoard", "Version", "Rev 1.02",
         "GetBindingMotherBoard differs: Version changed from \"Rev X.0x\" (placeholder) to \"Rev 1.02\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json b = std::string(c.export_) == "GetBindingBios" ? cases::Case("firmware-updated") : a;
        cases::SetProperties(b, c.export_, {{c.property, c.value}});
        EXPECT_EQ(SummaryLine(CompareReports(a, b)), std::string("7 of 8 bindings equal; ") + c.summary);
    }
}

TEST(CompareReports, CountsAnExportMissingFromOneReportAsDiffering) {
    Json a = ReadFixture("base.json");
    Json b = ReadFixture("base.json");
    b["exports"].erase(5);  // GetBindingUserName
    const Comparison comparison = CompareReports(a, b);
    EXPECT_EQ(SummaryLine(comparison), "7 of 8 bindings equal; GetBindingUserName differs: missing from report B");
}

}  // namespace
}  // namespace vek::report
