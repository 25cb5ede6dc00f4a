// Reports that are damaged in one field, as a hand edit or a broken transfer leaves them:
// every reader refuses them with a message that names the field and what stood there, the
// programs with status 2, and none crashes or half reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "report/JsonFields.h"
#include "report/RawView.h"
#include "report/ReportFiles.h"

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

// What the raw view says of a document, or the ReportError's message.
std::string ViewOrRefusal(const Json& document) {
    try {
        RawView(document);
        return "shown";
    } catch (const ReportError& e) {
        return e.what();
    }
}

struct Damage {
    const char* name;
    void (*damage)(Json&);
    const char* compared;  // what the comparison says; nullptr when it reads the report
    const char* viewed;    // what the raw view says; "shown" when it shows the report
};

const Damage Damages[] = {
    {"format null", [](Json& d) { d["format"] = nullptr; }, "not a report", "shown"},
    {"version null", [](Json& d) { d["formatVersion"] = nullptr; }, "the report has no format version", "shown"},
    {"exports an object", [](Json& d) { d["exports"] = Json::object(); }, "the report lists no exports",
     "the report has no list of exports (\"exports\" is an object, not a list)"},
    {"an export a text", [](Json& d) { d["exports"][0] = "GetBindingBios"; }, "export 0 is not an object",
     "export 0 is not an object"},
    {"name null", [](Json& d) { d["exports"][0]["name"] = nullptr; }, "export 0 has no name (\"name\" is null)",
     "export 0 has no name (\"name\" is null)"},
    {"name a number", [](Json& d) { d["exports"][4]["name"] = 5; },
     "export 4 has no name (\"name\" is a number, not a text)",
     "export 4 has no name (\"name\" is a number, not a text)"},
    {"kind missing", [](Json& d) { d["exports"][1].erase("kind"); }, "GetBindingHardDrive has no kind",
     "GetBindingHardDrive has no kind (\"kind\" is missing)"},
    {"raw null", [](Json& d) { d["exports"][2]["raw"] = nullptr; },
     "GetBindingMacAddress has no raw bytes in hex (\"raw\" is null)",
     "GetBindingMacAddress has no raw bytes (\"raw\" is null)"},
    {"raw hex a number", [](Json& d) { d["exports"][2]["raw"]["hex"] = 12; },
     "GetBindingMacAddress has no raw bytes in hex",
     "GetBindingMacAddress has no raw bytes in hex (\"hex\" is a number, not a text)"},
    {"raw hex not hex", [](Json& d) { d["exports"][2]["raw"]["hex"] = "5g"; },
     "GetBindingMacAddress has no raw bytes in hex",
     "GetBindingMacAddress has no raw bytes in hex (\"hex\" is \"5g\", not hex digits in pairs)"},
    {"written true", [](Json& d) { d["exports"][3]["written"] = true; },
     "GetBindingMotherBoard has a written value that is not hex",
     "GetBindingMotherBoard has no written bytes (\"written\" is a truth value, not an object)"},
    {"written without hex", [](Json& d) { d["exports"][3]["written"].erase("hex"); },
     "GetBindingMotherBoard has a written value that is not hex",
     "GetBindingMotherBoard has no written bytes in hex (\"hex\" is missing)"},
    {"parts an object", [](Json& d) { d["exports"][0]["parts"] = Json::object(); },
     "GetBindingBios has parts that are not a list", "shown"},
    // Fields the comparison does without, the raw view cannot.
    {"library missing", [](Json& d) { d.erase("library"); }, nullptr,
     "the report has no library (\"library\" is missing)"},
    {"library version a number", [](Json& d) { d["library"]["version"] = 1; }, nullptr,
     "the report's library has no version (\"version\" is a number, not a text)"},
    {"ordinal a text", [](Json& d) { d["exports"][5]["ordinal"] = "6"; }, nullptr,
     "GetBindingUserName has no ordinal (\"ordinal\" is a text, not a whole number)"},
    {"consistent null", [](Json& d) { d["exports"][6]["consistent"] = nullptr; }, nullptr,
     "GetBindingVideo has no consistency (\"consistent\" is null)"},
    // Parts only add to what is shown: one of another shape is read as far as it goes.
    {"a part's fields of other types",
     [](Json& d) {
         Json& part = d["exports"][2]["parts"][0];
         part["position"] = "first";
         part["ethernet"] = "yes";
         part["flags"] = 7;
         d["exports"][0]["parts"][0]["value"] = Json::array();
     },
     nullptr, "shown"},
};

TEST(ReadingADamagedReport, GivesAMessageNamingTheFieldAndStatusTwo) {
    const std::string base = Written(Base(), "base");
    for (const Damage& c : Damages) {
        SCOPED_TRACE(c.name);
        Json document = Base();
        c.damage(document);
        EXPECT_EQ(ViewOrRefusal(document), c.viewed);

        const std::string damaged = Written(document, "damaged");
        for (const bool second : {false, true}) {
            SCOPED_TRACE(second ? "as B" : "as A");
            const CompareRun run = second ? CompareReportFiles(base, damaged) : CompareReportFiles(damaged, base);
            if (c.compared == nullptr) {
                EXPECT_EQ(run.Error, "");
                EXPECT_NE(run.Status, 2);
                continue;
            }
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(run.Output, "");
            EXPECT_NE(run.Error.find(damaged + ": " + c.compared), std::string::npos) << run.Error;
        }
    }
}

TEST(RawView, ShowsAReportReadBackFromItsFile) {
    const std::string view = RawView(Base());
    EXPECT_NE(view.find("\n 3 GetBindingMacAddress     digest "), std::string::npos) << view;
    EXPECT_NE(view.find("\n     adapter 0  type 6 (Ethernet)  3C-7C-3F-12-34-56  adds 5634123f\n"), std::string::npos)
        << view;
    EXPECT_EQ(view.find("MISMATCH"), std::string::npos) << view;
}

// The readers' rules, field by field: absent is missing, null or another type alike, except
// where null is a value of its own.
TEST(JsonFields, ReadMissingNullAndOtherTypesAlikeAndNullWhereItIsAValue) {
    const Json object = {
        {"text", "a"}, {"number", 3}, {"null", nullptr}, {"truth", true}, {"list", {1, "x", {{"k", 1}}}}};
    EXPECT_EQ(TextField(object, "text"), "a");
    for (const char* key : {"missing", "null", "number", "truth", "list"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(TextField(object, key), std::nullopt);
        EXPECT_EQ(TextOf(object, key), "");
        EXPECT_THROW(RequiredText(object, key, {"it", "text"}), ReportError);
    }
    EXPECT_EQ(IntegerField(object, "number"), 3);
    EXPECT_EQ(IntegerField(object, "text"), std::nullopt);
    EXPECT_EQ(TruthField(object, "truth"), true);
    EXPECT_EQ(TruthField(object, "number"), std::nullopt);
    EXPECT_EQ(ObjectItems(object, "list").size(), 1u);
    EXPECT_TRUE(ObjectItems(object, "text").empty());
    EXPECT_EQ(NullableText(object, "null", {"it", "text"}), std::nullopt);
    EXPECT_EQ(NullableText(object, "text", {"it", "text"}), "a");
    EXPECT_THROW(NullableText(object, "missing", {"it", "text"}), ReportError);
    EXPECT_THROW(NullableText(object, "number", {"it", "text"}), ReportError);
    // Fields of something that is not an object are absent too.
    EXPECT_EQ(TextField(Json("text"), "text"), std::nullopt);
    try {
        RequiredInteger(Json::array(), "ordinal", {"export 2", "ordinal"});
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), "export 2 has no ordinal (\"ordinal\" is in a list, not in an object)");
    }
}

}  // namespace
}  // namespace vek::report
