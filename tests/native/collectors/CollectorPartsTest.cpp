// The parts a report asks for come from the very collection that gives the bytes: the WMI
// properties and the adapter records, recorded as they are read, join up to exactly those
// bytes, and asking for them changes no platform call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/NetworkIdentity.h"
#include "collectors/WmiProperties.h"
#include "fakes/FakeNetworkPlatform.h"
#include "fakes/FakeWmiPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using fake::NullValue;
using fake::StringValue;
using fake::WmiObject;
using test::Hex;

std::u16string Joined(const PropertyParts& parts) {
    std::u16string text;
    for (const PropertyPart& part : parts) text += part.Value;
    return text;
}

class WmiParts : public ::testing::Test {
protected:
    void SetUp() override { fake::ResetWmi(); }
    void TearDown() override {
        EXPECT_EQ(fake::Wmi().LiveReferences, 0);
        EXPECT_EQ(fake::Wmi().LiveValueStrings, 0);
        for (const auto& fault : fake::Wmi().Faults) ADD_FAILURE() << fault;
    }
};

TEST_F(WmiParts, RecordEachPropertyOfEachObjectAsItEnteredTheText) {
    const struct {
        const char* name;
        fake::StandInCodePage codePage;
        std::vector<WmiObject> objects;
    } cases[] = {
        {"one object, values null, empty, cut at a NUL and missing",
         fake::StandInCodePage::SingleByte,
         {WmiObject{{{u"Manufacturer", StringValue(u"Maker")},
                     {u"SerialNumber", StringValue(std::u16string(u"SN1\0hidden", 10))},
                     {u"Version", NullValue()},
                     {u"Caption", StringValue(u"")}}}}},
        {"two objects",
         fake::StandInCodePage::SingleByte,
         {WmiObject{{{u"Manufacturer", StringValue(u"First")}}},
          WmiObject{{{u"Manufacturer", StringValue(u"Second")}}}}},
        {"a double-byte code page that cuts the text",
         fake::StandInCodePage::DoubleByte,
         {WmiObject{{{u"Manufacturer", StringValue(u"ab\u00e9\u00e8")}}}}},
        {"no object", fake::StandInCodePage::SingleByte, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetWmi();
        fake::Wmi().CodePage = c.codePage;
        fake::Wmi().Objects = c.objects;
        PropertyParts parts;
        const AttributeBytes bytes = CollectBiosProperties(&parts);

        ASSERT_EQ(parts.size(), c.objects.size() * BiosQuery.Names.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const PropertyPart& part = parts[i];
            EXPECT_EQ(part.Object, i / BiosQuery.Names.size());
            EXPECT_EQ(std::u16string(part.Name), BiosQuery.Names[i % BiosQuery.Names.size()]);
            const auto& values = c.objects[part.Object].Values;
            const auto found = values.find(part.Name);
            const bool isString = found != values.end() && found->second.Type == fake::VtBstr;
            EXPECT_EQ(part.Null, !isString) << i;
            const std::u16string appended =
                isString ? found->second.Text.substr(0, found->second.Text.find(u'\0')) : u"";
            EXPECT_EQ(part.Value, appended);
        }
        // The parts, joined and converted once as the collector converts, are the bytes.
        const std::string ansi = ToAnsiText(Joined(parts));
        EXPECT_EQ(Hex(AttributeBytes(ansi.begin(), ansi.end())), Hex(bytes));
    }
}

TEST_F(WmiParts, AskingForThemChangesNoPlatformCall) {
    const WmiObject board{{{u"Product", StringValue(u"Board")}, {u"Tag", NullValue()}}};
    fake::Wmi().Objects = {board};
    const AttributeBytes plain = CollectBaseBoardProperties();
    const std::vector<std::string> plainCalls = fake::Wmi().Calls;
    fake::ResetWmi();
    fake::Wmi().Objects = {board};
    PropertyParts parts;
    EXPECT_EQ(CollectBaseBoardProperties(&parts), plain);
    EXPECT_EQ(fake::Wmi().Calls, plainCalls);
    EXPECT_EQ(parts.size(), BaseBoardQuery.Names.size());
}

TEST_F(WmiParts, AFailedCollectionRecordsNothing) {
    fake::Wmi().QueryResult = -1;
    fake::Wmi().Objects = {WmiObject{{{u"Product", StringValue(u"Board")}}}};
    PropertyParts parts;
    EXPECT_TRUE(CollectBaseBoardProperties(&parts).empty());
    EXPECT_TRUE(parts.empty());
}

// Both layouts of the adapter record: the library's constants and the fake's own reading.
const struct {
    const platform::AdapterRecordLayout* layout;
    fake::AdapterFormat format;
} Layouts[] = {{&platform::AdapterLayout32, fake::Adapters32}, {&platform::AdapterLayout64, fake::Adapters64}};

TEST(AdapterParts, RecordEveryRecordWithItsDescriptionAndJoinUpToTheWords) {
    for (const auto& l : Layouts) {
        SCOPED_TRACE(l.format.name);
        fake::ResetNetwork();
        fake::Network().format = l.format;
        auto& records = fake::Network().records = fake::AdapterChain({{6, {0x3C, 0x7C, 0x3F, 0x12, 0x34, 0x56, 0, 0}},
                                                                      {71, {0xA4, 0xB1, 0xC1, 0x0D, 0x0E, 0x0F, 0, 0}},
                                                                      {6, {0x02, 0xFF, 0x0A, 0x1B, 0x2C, 0x3D, 0, 0}}},
                                                                     l.format);
        records[0].description = "Intel(R) Ethernet Connection I219-V";
        records[1].description = "Wi-Fi";
        records[1].addressLength = 8;
        records[2].description = std::string(132, 'D');  // fills its field, no terminator

        vek::AdapterParts parts;
        const AttributeBytes bytes = CollectAdapterWords(*l.layout, &parts);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].Description, "Intel(R) Ethernet Connection I219-V");
        EXPECT_EQ(parts[1].Description, "Wi-Fi");
        EXPECT_EQ(parts[2].Description, std::string(132, 'D'));
        EXPECT_EQ(parts[0].AddressLength, 6u);
        EXPECT_EQ(parts[1].AddressLength, 8u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(parts[i].Entry.Type, records[i].type);
            EXPECT_EQ(parts[i].Entry.Address, records[i].address);
        }
        std::vector<AdapterEntry> entries;
        for (const AdapterPart& part : parts) entries.push_back(part.Entry);
        EXPECT_EQ(Hex(PackAdapterWords(entries)), Hex(bytes));
        EXPECT_EQ(Hex(bytes),
                  "563412"
                  "3f"
                  "3d2c1b0a");
    }
}

TEST(AdapterParts, AFailedListRecordsNothingAndAskingForThemChangesNoCall) {
    for (const auto& l : Layouts) {
        SCOPED_TRACE(l.format.name);
        fake::ResetNetwork();
        fake::Network().format = l.format;
        fake::Network().records = fake::AdapterChain({{6, {0, 0, 1, 2, 3, 4, 0, 0}}}, l.format);
        fake::Network().adaptersResult = 111;  // ERROR_BUFFER_OVERFLOW
        vek::AdapterParts parts;
        EXPECT_TRUE(CollectAdapterWords(*l.layout, &parts).empty());
        EXPECT_TRUE(parts.empty());
        EXPECT_EQ(fake::Network().adapterCalls, 1);
        EXPECT_EQ(fake::Network().lengthOffered, l.layout->ListSize);
    }
}

}  // namespace
}  // namespace vek
