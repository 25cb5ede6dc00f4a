#include "collectors/WmiProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "boundary/ExportCall.h"
#include "fakes/FakeWmiPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using namespace std::string_view_literals;
using fake::NullValue;
using fake::StringValue;
using fake::WmiObject;
using fake::WmiValue;
using test::Bytes;

std::vector<std::u16string> Names(PropertyNames names) { return {names.begin(), names.end()}; }

// Objects held in memory, as the pure core's own source.
class ListedObjects {
public:
    using Object = std::map<std::u16string_view, PropertyValue>;

    explicit ListedObjects(std::vector<Object> objects) : objects_(std::move(objects)) {}

    struct Held {
        PropertyValue value;
        PropertyValue Value() const { return value; }
    };
    struct Current {
        const Object* object;
        explicit operator bool() const { return object != nullptr; }
        Held Read(const char16_t* name) const {
            const auto found = object->find(name);
            return {found == object->end() ? PropertyValue() : found->second};
        }
    };
    Current Next() { return {next_ < objects_.size() ? &objects_[next_++] : nullptr}; }

private:
    std::vector<Object> objects_;
    std::size_t next_ = 0;
};

TEST(AppendPropertyValue, AppendsTheCodeUnitsBeforeTheFirstNul) {
    const struct {
        const char* name;
        PropertyValue value;
        std::u16string expected;
    } cases[] = {
        {"null", std::nullopt, u"x"},
        {"empty string", u""sv, u"x"},
        {"plain string", u"yz"sv, u"xyz"},
        {"inner NUL", u"ab\0cd"sv, u"xab"},
        {"leading NUL", u"\0cd"sv, u"x"},
        {"trailing NUL", u"ab\0"sv, u"xab"},
        {"non-ASCII", u"\u00e9\u4e2d"sv, u"x\u00e9\u4e2d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = u"x";
        AppendPropertyValue(text, c.value);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(BuildPropertyText, JoinsObjectsInOrderAndNamesInListOrderWithoutSeparators) {
    constexpr const char16_t* names[] = {u"C", u"A", u"B"};
    const struct {
        const char* name;
        std::vector<ListedObjects::Object> objects;
        std::u16string expected;
    } cases[] = {
        {"no object", {}, u""},
        {"string, null, string", {{{u"C", u"c1"sv}, {u"A", std::nullopt}, {u"B", u"b1"sv}}}, u"c1b1"},
        {"list order, not the object's", {{{u"A", u"a"sv}, {u"B", u"b"sv}, {u"C", u"c"sv}}}, u"cab"},
        {"two objects one after the other",
         {{{u"C", u"1"sv}, {u"A", u"2"sv}, {u"B", u"3"sv}}, {{u"C", u"4"sv}, {u"A", u"5"sv}, {u"B", u"6"sv}}},
         u"123456"},
        {"all null or empty", {{{u"C", u""sv}, {u"A", std::nullopt}}, {{u"B", u"\0b"sv}}}, u""},
        {"unlisted property ignored", {{{u"Z", u"zz"sv}, {u"A", u"a"sv}}}, u"a"},
        {"inner NUL", {{{u"C", u"c\0hidden"sv}, {u"A", u"a"sv}}}, u"ca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListedObjects objects(c.objects);
        EXPECT_EQ(BuildPropertyText(objects, names), c.expected);
    }
}

TEST(WmiPropertyQuery, TheTwoQueriesAndTheirPropertiesInOrder) {
    EXPECT_STREQ(BaseBoardQuery.Text, "SELECT * FROM Win32_BaseBoard");
    EXPECT_EQ(Names(BaseBoardQuery.Names),
              (std::vector<std::u16string>{u"Caption", u"CreationClassName", u"Description", u"Manufacturer", u"Model",
                                           u"Name", u"OtherIdentifyingInfo", u"PartNumber", u"Product",
                                           u"RequirementsDescription", u"SerialNumber", u"SKU", u"SlotLayout",
                                           u"Status", u"Tag", u"Version"}));
    EXPECT_STREQ(BiosQuery.Text, "SELECT * FROM Win32_BIOS");
    EXPECT_EQ(Names(BiosQuery.Names),
              (std::vector<std::u16string>{u"BuildNumber", u"Caption", u"CodeSet", u"Description",
                                           u"IdentificationCode", u"LanguageEdition", u"Manufacturer", u"Name",
                                           u"OtherTargetOS", u"SerialNumber", u"SoftwareElementID", u"Version"}));
}

// Checks after every test that nothing is left held and that no call was misused.
class WmiCollection : public ::testing::Test {
protected:
    void SetUp() override { fake::ResetWmi(); }
    void TearDown() override {
        const auto& s = fake::Wmi();
        EXPECT_EQ(s.LiveReferences, 0) << "a COM reference was not released";
        EXPECT_EQ(s.LiveStrings, 0) << "a COM string was not freed";
        EXPECT_EQ(s.LiveValueStrings, 0) << "a VARIANT was not cleared";
        for (const auto& fault : s.Faults) ADD_FAILURE() << fault;
    }
    fake::WmiPlatform& platform() { return fake::Wmi(); }

    // The calls from the first of this name on.
    std::vector<std::string> CallsFrom(const std::string& first) {
        const auto& calls = platform().Calls;
        for (auto it = calls.begin(); it != calls.end(); ++it)
            if (*it == first) return {it, calls.end()};
        return {};
    }
};

constexpr const char16_t* TwoNames[] = {u"Name", u"Tag"};
const WmiPropertyQuery TwoNameQuery = {"SELECT * FROM Test_Class", TwoNames};

TEST_F(WmiCollection, OneRunMakesTheCallsInOrderWithTheirValues) {
    platform().Objects = {WmiObject{{{u"Name", StringValue(u"Board")}, {u"Tag", StringValue(u"T1")}}},
                          WmiObject{{{u"Tag", StringValue(u"T2")}}}};
    std::string text = "stale";
    ASSERT_TRUE(CollectWmiText(TwoNameQuery, text));
    EXPECT_EQ(text, "BoardT1T2");

    const std::vector<std::string> expected = {
        "CoCreateInstance",
        "SysAllocString ROOT\\CIMV2",
        "ConnectServer",
        "SysFreeString ROOT\\CIMV2",
        "CoSetProxyBlanket",
        "SysAllocString WQL",
        "SysAllocString SELECT * FROM Test_Class",
        "ExecQuery",
        "SysFreeString SELECT * FROM Test_Class",
        "SysFreeString WQL",
        "Next",
        "Get object1 Name",
        "VariantClear",
        "Get object1 Tag",
        "VariantClear",
        "Release object1",
        "Next",
        "Get object2 Name",
        "VariantClear",
        "Get object2 Tag",
        "VariantClear",
        "Release object2",
        "Next",
        "Release enumerator",
        "Release services",
        "Release locator",
        "WideCharToMultiByte",
    };
    EXPECT_EQ(platform().Calls, expected);

    const auto& s = platform();
    EXPECT_EQ(s.ClassId.Data1, 0x4590F811u);
    EXPECT_EQ(s.ClassId.Data2, 0x1D3Au);
    EXPECT_EQ(s.ClassId.Data3, 0x11D0u);
    EXPECT_EQ(Bytes(std::string(reinterpret_cast<const char*>(s.ClassId.Data4), 8)),
              (std::vector<std::uint8_t>{0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}));
    EXPECT_EQ(s.InterfaceId.Data1, 0xDC12A687u);
    EXPECT_EQ(s.InterfaceId.Data2, 0x737Fu);
    EXPECT_EQ(s.InterfaceId.Data3, 0x11CFu);
    EXPECT_EQ(Bytes(std::string(reinterpret_cast<const char*>(s.InterfaceId.Data4), 8)),
              (std::vector<std::uint8_t>{0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}));
    EXPECT_EQ(s.Outer, 0u);
    EXPECT_EQ(s.Context, 1u) << "in-process server";

    EXPECT_EQ(s.NamespacePath, u"ROOT\\CIMV2");
    EXPECT_TRUE(s.ConnectOptionalArgumentsNull);
    EXPECT_EQ(s.ConnectSecurityFlags, 0);

    EXPECT_EQ(s.BlanketProxy, 0x20u) << "the services reference";
    EXPECT_EQ(s.BlanketValues, (std::vector<std::uint32_t>{10, 0, 3, 3, 0}));
    EXPECT_TRUE(s.BlanketPointersNull);

    EXPECT_EQ(s.QueryLanguage, u"WQL");
    EXPECT_EQ(s.QueryText, u"SELECT * FROM Test_Class");
    EXPECT_EQ(s.QueryFlags, 48);
    EXPECT_EQ(s.QueryContext, 0u);

    EXPECT_EQ(s.NextTimeouts, std::vector<std::int32_t>(3, -1)) << "WBEM_INFINITE";
    EXPECT_EQ(s.NextCounts, std::vector<std::uint32_t>(3, 1));
    EXPECT_EQ(s.GetFlags, std::vector<std::int32_t>(4, 0));

    ASSERT_EQ(s.Conversions.size(), 1u);
    EXPECT_EQ(s.Conversions[0].CodePage, 0u) << "CP_ACP";
    EXPECT_EQ(s.Conversions[0].Flags, 0u);
    EXPECT_EQ(s.Conversions[0].Text, u"BoardT1T2");
    EXPECT_EQ(s.Conversions[0].Capacity, 9);
}

TEST_F(WmiCollection, EachFailureBeforeTheResultsReleasesWhatWasHeldAndGivesNothing) {
    const struct {
        const char* name;
        void (*script)(fake::WmiPlatform&);
        std::vector<std::string> lastCalls;  // from the failing call on
    } cases[] = {
        {"locator not created (COM not usable)",
         [](fake::WmiPlatform& s) { s.CreateResult = -2147221008; },
         {"CoCreateInstance"}},
        {"connection fails",
         [](fake::WmiPlatform& s) { s.ConnectResult = -2147217394; },
         {"ConnectServer", "SysFreeString ROOT\\CIMV2", "Release locator"}},
        {"proxy security fails",
         [](fake::WmiPlatform& s) { s.BlanketResult = -2147024891; },
         {"CoSetProxyBlanket", "Release services", "Release locator"}},
        {"query fails",
         [](fake::WmiPlatform& s) { s.QueryResult = -2147217385; },
         {"ExecQuery", "SysFreeString SELECT * FROM Test_Class", "SysFreeString WQL", "Release services",
          "Release locator"}},
        {"namespace string not made",
         [](fake::WmiPlatform& s) { s.StringsAllocate = false; },
         {"SysAllocString ROOT\\CIMV2", "Release locator"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        platform().Objects = {WmiObject{{{u"Name", StringValue(u"Board")}}}};
        c.script(platform());
        std::string text = "stale";
        EXPECT_FALSE(CollectWmiText(TwoNameQuery, text));
        EXPECT_EQ(text, "");
        EXPECT_EQ(CallsFrom(c.lastCalls.front()), c.lastCalls);
        EXPECT_EQ(platform().LiveReferences, 0);
        EXPECT_EQ(platform().LiveStrings, 0);
        for (const auto& fault : platform().Faults) ADD_FAILURE() << fault;
        platform().Faults.clear();
    }
}

TEST_F(WmiCollection, ACollectorGivesNothingWhenTheCollectionFails) {
    platform().CreateResult = -2147221008;  // CO_E_NOTINITIALIZED
    EXPECT_TRUE(CollectBaseBoardProperties().empty());
    EXPECT_TRUE(CollectBiosProperties().empty());
}

TEST_F(WmiCollection, AnEnumerationThatStopsKeepsWhatWasRead) {
    const WmiObject one{{{u"Name", StringValue(u"one")}}};
    const WmiObject two{{{u"Name", StringValue(u"two")}}};
    const WmiObject three{{{u"Name", StringValue(u"three")}}};
    const struct {
        const char* name;
        std::size_t deliveredBeforeStop;
        std::size_t nullObjectAt;
        std::string expected;
        std::size_t nextCalls;
    } cases[] = {
        {"all delivered", SIZE_MAX, SIZE_MAX, "onetwothree", 4},
        {"stops after two", 2, SIZE_MAX, "onetwo", 3},
        {"no object at all", 0, SIZE_MAX, "", 1},
        {"one delivered without a reference", SIZE_MAX, 1, "one", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        platform().Objects = {one, two, three};
        platform().DeliveredBeforeStop = c.deliveredBeforeStop;
        platform().NullObjectAt = c.nullObjectAt;
        std::string text = "stale";
        EXPECT_TRUE(CollectWmiText(TwoNameQuery, text));
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(platform().NextTimeouts.size(), c.nextCalls);
        // Converted only after every reference is released; an empty text needs no conversion.
        std::vector<std::string> tail = {"Release enumerator", "Release services", "Release locator"};
        if (!c.expected.empty()) tail.push_back("WideCharToMultiByte");
        EXPECT_EQ(CallsFrom("Release enumerator"), tail);
        EXPECT_EQ(platform().LiveReferences, 0);
    }
}

TEST_F(WmiCollection, OnlyTheStringPartOfStringValuesEntersTheText) {
    constexpr const char16_t* names[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"};
    const WmiPropertyQuery query = {"SELECT * FROM Test_Class", names};
    WmiValue nullString = StringValue(u"");
    nullString.NullString = true;
    WmiValue number{fake::VtI4, u"42", false};
    platform().Objects = {WmiObject{{
        {u"A", StringValue(u"a")},
        {u"B", NullValue()},
        {u"C", StringValue(u"")},
        {u"D", nullString},
        {u"E", number},
        // F: a property the class lacks
        {u"G", StringValue(std::u16string(u"g\0hidden", 8))},
        {u"H", StringValue(u"h")},
    }}};
    std::string text;
    EXPECT_TRUE(CollectWmiText(query, text));
    EXPECT_EQ(text, "agh");
}

TEST_F(WmiCollection, ObjectsWithNothingListedGiveAnEmptySequence) {
    platform().Objects = {WmiObject{{{u"Name", NullValue()}, {u"Tag", StringValue(u"")}}},
                          WmiObject{{{u"Other", StringValue(u"x")}}}};
    std::string text = "stale";
    EXPECT_TRUE(CollectWmiText(TwoNameQuery, text));
    EXPECT_EQ(text, "");

    fake::ResetWmi();
    platform().Objects = {WmiObject{{{u"Manufacturer", NullValue()}}}};
    EXPECT_TRUE(CollectBaseBoardProperties().empty());
}

TEST_F(WmiCollection, TheCollectorsRunTheirQueryAndReadTheirProperties) {
    const struct {
        const char* name;
        AttributeBytes (*collect)();
        const WmiPropertyQuery& query;
    } cases[] = {
        {"baseboard", CollectBaseBoardProperties, BaseBoardQuery},
        {"BIOS", CollectBiosProperties, BiosQuery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        WmiObject object;
        std::string expected;
        std::vector<std::string> gets;
        for (std::size_t i = 0; i < c.query.Names.size(); ++i) {
            const std::string value = "v" + std::to_string(i) + ";";
            object.Values[c.query.Names[i]] = StringValue(std::u16string(value.begin(), value.end()));
            expected += value;
            std::string name;
            for (const char16_t* p = c.query.Names[i]; *p; ++p) name += static_cast<char>(*p);
            gets.push_back("Get object1 " + name);
        }
        platform().Objects = {object};

        EXPECT_EQ(c.collect(), Bytes(expected));
        const std::string queryText = c.query.Text;
        EXPECT_EQ(platform().QueryText, std::u16string(queryText.begin(), queryText.end()));
        std::vector<std::string> seen;
        for (const auto& call : platform().Calls)
            if (call.rfind("Get ", 0) == 0) seen.push_back(call);
        EXPECT_EQ(seen, gets);
    }
}

// Values far longer than any real property (a provider that hands out a huge string) are
// taken whole, in either code page, and everything is released.
TEST_F(WmiCollection, StringsFarLongerThanUsualAreTakenWhole) {
    const std::u16string huge(1 << 20, u'W');
    const std::u16string wide(70000, u'\u00e9');  // two bytes each in the double-byte page
    const struct {
        const char* name;
        fake::StandInCodePage codePage;
        std::u16string value;
        std::size_t length;  // of the ANSI text
    } cases[] = {
        {"a megabyte of single-byte characters", fake::StandInCodePage::SingleByte, huge, huge.size()},
        {"double-byte characters beyond the area", fake::StandInCodePage::DoubleByte, wide, wide.size() / 2 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        platform().CodePage = c.codePage;
        platform().Objects = {WmiObject{{{u"Name", StringValue(c.value)}, {u"Tag", StringValue(c.value)}}}};
        std::string text;
        ASSERT_TRUE(CollectWmiText(TwoNameQuery, text));
        // Both values join into one text; the area has one byte per code unit of it.
        EXPECT_EQ(text.size(), 2 * c.length);
        ASSERT_EQ(platform().Conversions.size(), 1u);
        EXPECT_EQ(platform().Conversions[0].Capacity, static_cast<std::int32_t>(2 * c.value.size()));
    }
}

// Running out of memory in the middle of the enumeration, with the locator, the services,
// the enumerator and an object held: everything is released on the way out, and the export
// writes nothing.
TEST_F(WmiCollection, RunningOutOfMemoryMidwayReleasesEverythingAndWritesNothing) {
    const std::size_t names = BiosQuery.Names.size();
    for (const std::size_t at : {std::size_t{0}, names / 2, names, 2 * names - 1}) {
        SCOPED_TRACE("Get " + std::to_string(at));
        fake::ResetWmi();
        WmiObject object;
        for (const char16_t* name : BiosQuery.Names) object.Values[name] = StringValue(u"value");
        platform().Objects = {object, object};
        platform().OutOfMemoryAtGet = at;
        std::uint8_t buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), 0xA5);
        RunBindingExport(buffer, CollectBiosProperties);
        EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](std::uint8_t b) { return b == 0xA5; }));
        EXPECT_EQ(platform().GetFlags.size(), at + 1);
        EXPECT_EQ(platform().LiveReferences, 0);
        EXPECT_EQ(platform().LiveStrings, 0);
        EXPECT_EQ(platform().LiveValueStrings, 0);
        EXPECT_TRUE(platform().Conversions.empty());
    }
}

// Threads collect at once, each from its own scripted platform: whatever one thread's
// collection holds must be its own, and every result the one its objects give.
TEST(WmiConcurrency, ThreadsCollectingAtOnceEachGetTheirOwnText) {
    constexpr int Threads = 8;
    constexpr int Rounds = 200;
    std::latch start(Threads);
    std::vector<int> wrong(Threads, 0), faults(Threads, 0), held(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            const std::string board = "Board-" + std::to_string(t), bios = "Bios-" + std::to_string(t);
            start.arrive_and_wait();
            // The scripted enumeration ends after its objects: each collection gets a fresh one.
            const auto collect = [&](AttributeBytes (*collector)()) {
                fake::ResetWmi();
                fake::Wmi().Objects = {
                    WmiObject{{{u"Name", StringValue(std::u16string(board.begin(), board.end()))},
                               {u"Version", StringValue(std::u16string(bios.begin(), bios.end()))}}}};
                const AttributeBytes text = collector();
                const auto& s = fake::Wmi();
                faults[t] += static_cast<int>(s.Faults.size());
                held[t] += s.LiveReferences + s.LiveStrings + s.LiveValueStrings;
                return text;
            };
            for (int round = 0; round < Rounds; ++round) {
                // Name, then Version, in both lists.
                if (collect(CollectBaseBoardProperties) != Bytes(board + bios)) ++wrong[t];
                if (collect(CollectBiosProperties) != Bytes(board + bios)) ++wrong[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_EQ(wrong[t], 0);
        EXPECT_EQ(faults[t], 0);
        EXPECT_EQ(held[t], 0);
    }
}

TEST(ToAnsiText, GivesOneByteAreaPerCodeUnitAndKeepsWholeCharactersOnly) {
    using fake::StandInCodePage;
    const std::u16string dbcsA(1, u'\u4e2d');
    const std::u16string dbcsB(1, u'\u6587');
    const struct {
        const char* name;
        StandInCodePage codePage;
        std::u16string text;
        std::size_t expectedLength;
        std::u16string expectedPrefix;  // the whole characters kept, as code units
    } cases[] = {
        {"single-byte: every code unit one byte", StandInCodePage::SingleByte, u"Board \u00e9\u4e2d!", 9,
         u"Board \u00e9\u4e2d!"},
        {"double-byte: two single, two double", StandInCodePage::DoubleByte, u"ab" + dbcsA + dbcsB, 4, u"ab" + dbcsA},
        {"double-byte: stops at the first character that does not fit", StandInCodePage::DoubleByte,
         dbcsA + dbcsB + u"c", 2, dbcsA},
        {"double-byte: only single-byte characters", StandInCodePage::DoubleByte, u"Board", 5, u"Board"},
        {"double-byte: one double-byte character alone", StandInCodePage::DoubleByte, dbcsA, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        fake::Wmi().CodePage = c.codePage;
        const std::string result = ToAnsiText(c.text);
        EXPECT_EQ(result.size(), c.expectedLength);

        // The same characters converted on their own, with room to spare.
        fake::Wmi().Conversions.clear();
        std::string whole(2 * c.expectedPrefix.size() + 1, '\x7f');
        platform::ConvertToMultiByte(0, 0, c.expectedPrefix.c_str(), -1, whole.data(),
                                     static_cast<std::int32_t>(whole.size()));
        EXPECT_EQ(test::Hex(Bytes(result)), test::Hex(Bytes(whole.substr(0, c.expectedLength))));
    }
}

TEST(ToAnsiText, ConvertsTheWholeTextOnceIntoAnAreaOfItsLength) {
    fake::ResetWmi();
    EXPECT_EQ(ToAnsiText(u"Version 1.0"), "Version 1.0");
    ASSERT_EQ(fake::Wmi().Conversions.size(), 1u);
    const auto& call = fake::Wmi().Conversions[0];
    EXPECT_EQ(call.CodePage, 0u);
    EXPECT_EQ(call.Flags, 0u);
    EXPECT_EQ(call.Text, u"Version 1.0");
    EXPECT_EQ(call.Length, -1);
    EXPECT_EQ(call.Capacity, 11) << "no room for a terminator";

    fake::ResetWmi();
    EXPECT_EQ(ToAnsiText(u""), "");
}

}  // namespace
}  // namespace vek
