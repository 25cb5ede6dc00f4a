#include "report/ComparisonScreen.h"
#include "report/Explanations.h"
#include "tools/report/CompareCommand.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "ReportCaseFiles.h"
#include "ReportCases.h"
#include "boundary/LibraryDigest.h"
#include "report/ReportEntry.h"
#include "report/ReportReader.h"
#include "report/ReportText.h"
#include "report/ReportWriter.h"

namespace vek::report {
namespace {

using cases::Fixture;
using cases::Folder;
using cases::Problem;

Comparison CompareReports(const Json& a, const Json& b) { return report::CompareReports(ReadReport(a), ReadReport(b)); }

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
        if (name == "future-version") continue;
        if (name == "base") {
            EXPECT_EQ(report, cases::Base());
        }
        EXPECT_EQ(Problem(report), std::nullopt);
        // The writer gives back the very document the reader read.
        EXPECT_EQ(WriteReport(ReadReport(report)), report);
        ASSERT_EQ(report["exports"].size(), std::size(ExportTable));
        for (const Json& entry : report["exports"]) {
            SCOPED_TRACE(entry["name"].get<std::string>());
            const ExportRecord read = cases::Read(entry);
            EXPECT_EQ(WriteExport(cases::Built(read.Name, read.Raw, read.Written, read.Parts)), entry);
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
TEST(ReadReport, RefusesADamagedInside) {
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
        // What the program could not have written.
        {"a digest of 100,000 bytes", [](Json& d) { d["exports"][0]["written"]["hex"] = std::string(200000, 'a'); },
         "GetBindingBios has a written value of 100000 bytes; a binding writes 32"},
        {"a digest of 31 bytes", [](Json& d) { d["exports"][0]["written"]["hex"] = std::string(62, 'a'); },
         "GetBindingBios has a written value of 31 bytes; a binding writes 32"},
        {"a display value too long for the buffer",
         [](Json& d) { d["exports"][8]["written"]["hex"] = std::string(66, '4'); },
         "GetDisplayComputerName has a written value of 33 bytes; a display value writes 1 to 32"},
        {"a display value of nothing", [](Json& d) { d["exports"][8]["written"]["hex"] = ""; },
         "GetDisplayComputerName has a written value of 0 bytes"},
        {"an export listed twice", [](Json& d) { d["exports"].push_back(d["exports"][3]); },
         "GetBindingMotherBoard is listed twice (exports 3 and 11)"},
        {"an object index of -5", [](Json& d) { d["exports"][0]["parts"][2]["object"] = -5; },
         "GetBindingBios has a property of object -5 where object 0 or 1 comes next"},
        {"an object index of 10^30", [](Json& d) { d["exports"][0]["parts"][2]["object"] = 1e30; },
         "GetBindingBios has a property whose object is not a whole number (\"object\" is a number, not a whole "
         "number)"},
        {"an object skipped", [](Json& d) { d["exports"][3]["parts"][5]["object"] = 2; },
         "GetBindingMotherBoard has a property of object 2 where object 0 or 1 comes next"},
        {"a first object other than 0", [](Json& d) { d["exports"][3]["parts"][0]["object"] = 1; },
         "GetBindingMotherBoard has a property of object 1 where object 0 comes next"},
        {"an object index as text", [](Json& d) { d["exports"][0]["parts"][0]["object"] = "zero"; },
         "(\"object\" is a text, not a whole number)"},
        // A name from the file reaches a message escaped.
        {"a name with control bytes",
         [](Json& d) {
             d["exports"][1]["name"] = "Get\x1b]0;owned\x07";
             d["exports"][1].erase("kind");
         },
         "Get\\x1B]0;owned\\x07 has no kind"},
    };
    ASSERT_EQ(Problem(ReadFixture("base.json")), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json document = ReadFixture("base.json");
        c.damage(document);
        const auto problem = Problem(document);
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        // And as a file: status 2, nothing on standard output.
        const std::string damaged = Folder() + "/damaged.json";
        std::ofstream(damaged, std::ios::binary) << document.dump(1);
        const CompareRun run = RunCompareCommand({"--compare", Fixture("base.json"), damaged, "--policy", "any"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Output, "");
        EXPECT_NE(run.Error.find(c.problem), std::string::npos) << run.Error;
    }
}

// One question, one answer: the reader takes hex digits in either case, and the comparison
// and the vote both compare the bytes they stand for.
TEST(CompareReportFiles, FindsAReportInCapitalHexEqualAndEveryPolicyAcceptsIt) {
    Json upper = ReadFixture("base.json");
    for (Json& entry : upper["exports"]) {
        for (Json* field : {&entry["raw"], &entry["written"]}) {
            if (field->is_null()) continue;
            std::string hex = (*field)["hex"].get<std::string>();
            for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            (*field)["hex"] = hex;
        }
    }
    ASSERT_NE(upper, ReadFixture("base.json"));
    const std::string file = Folder() + "/upper.json";
    std::ofstream(file, std::ios::binary) << upper.dump(1);
    for (const bool upperFirst : {false, true}) {
        const std::string a = upperFirst ? file : Fixture("base.json");
        const std::string b = upperFirst ? Fixture("base.json") : file;
        SCOPED_TRACE(upperFirst ? "capitals in A" : "capitals in B");
        const CompareRun compared = CompareReportFiles(a, b);
        EXPECT_EQ(compared.Status, 0);
        EXPECT_NE(compared.Output.find("\n8 of 8 bindings equal\n"), std::string::npos) << compared.Output;
        for (const char* policy :
             {"any", "two", "most", "all", VEK_REPORT_FIXTURES "/policy-weights.json"}) {
            SCOPED_TRACE(policy);
            const CompareRun voted = RunCompareCommand({"--compare", a, b, "--policy", policy});
            EXPECT_EQ(voted.Status, 0) << voted.Output << voted.Error;
            EXPECT_NE(voted.Output.find("accepted: "), std::string::npos) << voted.Output;
        }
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
    b["exports"][0]["parts"][0]["class"] = 7;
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
