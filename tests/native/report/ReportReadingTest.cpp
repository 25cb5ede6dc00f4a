// Reports that are damaged in one field, as a hand edit or a broken transfer leaves them: the
// one reader refuses them with a message that names the field and what stood there, the
// programs with status 2, and none crashes or half reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "report/JsonFields.h"
#include "report/RawView.h"
#include "report/ReportReader.h"
#include "tools/report/CompareCommand.h"

namespace vek::report {
namespace {

std::string Fixture(const char* name) { return std::string(VEK_REPORT_FIXTURES) + "/" + name; }

Json Base() {
    std::ifstream file(Fixture("base.json"));
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

std::string Written(const Json& document, const std::string& name) {
    // A folder of this build's own and a name of this program's own: other builds and
    // ctest's other report tests run side by side.
    std::filesystem::create_directories(VEK_REPORT_TEST_FILES);
    const std::string path = std::string(VEK_REPORT_TEST_FILES) + "/" + name + ".json";
    std::ofstream(path, std::ios::binary) << document.dump(1);
    return path;
}

struct Damage {
    const char* name;
    void (*damage)(Json&);
    const char* refused;  // what the reader says; nullptr when it reads the report
};

const Damage Damages[] = {
    {"format null", [](Json& d) { d["format"] = nullptr; }, "not a report"},
    {"version null", [](Json& d) { d["formatVersion"] = nullptr; }, "the report has no format version"},
    {"exports an object", [](Json& d) { d["exports"] = Json::object(); }, "the report lists no exports"},
    {"an export a text", [](Json& d) { d["exports"][0] = "GetBindingBios"; }, "export 0 is not an object"},
    {"name null", [](Json& d) { d["exports"][0]["name"] = nullptr; }, "export 0 has no name (\"name\" is null)"},
    {"name a number", [](Json& d) { d["exports"][4]["name"] = 5; },
     "export 4 has no name (\"name\" is a number, not a text)"},
    {"kind missing", [](Json& d) { d["exports"][1].erase("kind"); }, "GetBindingHardDrive has no kind"},
    {"raw null", [](Json& d) { d["exports"][2]["raw"] = nullptr; },
     "GetBindingMacAddress has no raw bytes in hex (\"raw\" is null)"},
    {"raw hex a number", [](Json& d) { d["exports"][2]["raw"]["hex"] = 12; },
     "GetBindingMacAddress has no raw bytes in hex"},
    {"raw hex not hex", [](Json& d) { d["exports"][2]["raw"]["hex"] = "5g"; },
     "GetBindingMacAddress has no raw bytes in hex"},
    {"written true", [](Json& d) { d["exports"][3]["written"] = true; },
     "GetBindingMotherBoard has a written value that is not hex"},
    {"written without hex", [](Json& d) { d["exports"][3]["written"].erase("hex"); },
     "GetBindingMotherBoard has a written value that is not hex"},
    {"parts an object", [](Json& d) { d["exports"][0]["parts"] = Json::object(); },
     "GetBindingBios has parts that are not a list"},
    // Fields the comparison does without: read as far as they go, shown as they are.
    {"library missing", [](Json& d) { d.erase("library"); }, nullptr},
    {"library version a number", [](Json& d) { d["library"]["version"] = 1; }, nullptr},
    {"ordinal a text", [](Json& d) { d["exports"][5]["ordinal"] = "6"; }, nullptr},
    {"consistent null", [](Json& d) { d["exports"][6]["consistent"] = nullptr; }, nullptr},
    // Parts only add to what is shown: one of another shape is read as far as it goes.
    {"a part's fields of other types",
     [](Json& d) {
         Json& part = d["exports"][2]["parts"][0];
         part["position"] = "first";
         part["ethernet"] = "yes";
         part["flags"] = 7;
         d["exports"][0]["parts"][0]["value"] = Json::array();
     },
     nullptr},
};

TEST(ReadingADamagedReport, GivesAMessageNamingTheFieldAndStatusTwo) {
    const std::string base = Written(Base(), "base");
    for (const Damage& c : Damages) {
        SCOPED_TRACE(c.name);
        Json document = Base();
        c.damage(document);
        if (c.refused == nullptr) {
            // What the reader reads, the raw view shows, every export of it.
            const std::string view = RawView(ReadReport(document));
            EXPECT_NE(view.find("GetDisplayUserName"), std::string::npos) << view;
        } else {
            EXPECT_THROW(ReadReport(document), ReportError);
        }

        const std::string damaged = Written(document, "damaged");
        for (const bool second : {false, true}) {
            SCOPED_TRACE(second ? "as B" : "as A");
            const CompareRun run = second ? CompareReportFiles(base, damaged) : CompareReportFiles(damaged, base);
            if (c.refused == nullptr) {
                EXPECT_EQ(run.Error, "");
                EXPECT_NE(run.Status, 2);
                continue;
            }
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(run.Output, "");
            EXPECT_NE(run.Error.find(damaged + ": " + c.refused), std::string::npos) << run.Error;
        }
    }
}

TEST(RawView, ShowsAReportReadBackFromItsFile) {
    const std::string view = RawView(ReadReport(Base()));
    EXPECT_NE(view.find("\n 3 GetBindingMacAddress     digest "), std::string::npos) << view;
    EXPECT_NE(view.find("\n     adapter 0  type 6 (Ethernet)  3C-7C-3F-12-34-56  adds 5634123f\n"), std::string::npos)
        << view;
    EXPECT_EQ(view.find("MISMATCH"), std::string::npos) << view;
}

// The readers' rules, field by field: absent is missing, null or another type alike, except
// where null is a value of its own.
TEST(JsonFields, ReadMissingNullAndOtherTypesAlike) {
    const Json object = {
        {"text", "a"}, {"number", 3}, {"null", nullptr}, {"truth", true}, {"list", {1, "x", {{"k", 1}}}}};
    EXPECT_EQ(TextField(object, "text"), "a");
    for (const char* key : {"missing", "null", "number", "truth", "list"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(TextField(object, key), std::nullopt);
        EXPECT_EQ(TextOf(object, key), "");
    }
    EXPECT_EQ(IntegerField(object, "number"), 3);
    EXPECT_EQ(IntegerField(object, "text"), std::nullopt);
    EXPECT_EQ(TruthField(object, "truth"), true);
    EXPECT_EQ(TruthField(object, "number"), std::nullopt);
    EXPECT_EQ(ObjectItems(object, "list").size(), 1u);
    EXPECT_TRUE(ObjectItems(object, "text").empty());
    // Fields of something that is not an object are absent too.
    EXPECT_EQ(TextField(Json("text"), "text"), std::nullopt);
    EXPECT_EQ(Absence(Json::array(), "ordinal", FieldType::Integer), "\"ordinal\" is in a list, not in an object");
    EXPECT_EQ(Absence(object, "null", FieldType::Text), "\"null\" is null");
    EXPECT_EQ(Absence(object, "number", FieldType::Text), "\"number\" is a number, not a text");
    EXPECT_EQ(Absence(object, "text", FieldType::Text), "");
}

}  // namespace
}  // namespace vek::report
