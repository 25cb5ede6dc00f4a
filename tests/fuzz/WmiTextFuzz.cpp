// The WMI collection through the scripted COM calls: any objects, any values (strings of any
// length, NULs inside, null strings, other types), failing steps and stopped enumerations,
// then the conversion into the ANSI area of one byte per code unit. Nothing may stay held,
// no call may be misused, and the text never holds a zero byte.

#include <algorithm>

#include "FuzzInput.h"
#include "collectors/WmiProperties.h"
#include "fakes/FakeWmiPlatform.h"

using namespace vek;

namespace {

fake::WmiValue ReadValue(fuzz::FuzzInput& input) {
    fake::WmiValue value;
    switch (input.Byte() % 5) {
        case 0:
            value.Type = fake::VtEmpty;
            break;
        case 1:
            value.Type = fake::VtNull;
            break;
        case 2:
            value.Type = fake::VtI4;
            break;
        case 3:
            value = fake::StringValue(u"");
            value.NullString = true;
            break;
        default: {
            const std::size_t units = input.Byte() | std::size_t{input.Byte()} << 8;
            std::u16string text;
            for (std::size_t i = 0; i < units && !input.Empty(); ++i) {
                text += static_cast<char16_t>(input.Byte() | input.Byte() << 8);
            }
            value = fake::StringValue(text);
        }
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    fake::ResetWmi();
    auto& wmi = fake::Wmi();
    const std::uint8_t flags = input.Byte();
    wmi.CodePage = flags & 1 ? fake::StandInCodePage::DoubleByte : fake::StandInCodePage::SingleByte;
    const WmiPropertyQuery& query = flags & 2 ? BiosQuery : BaseBoardQuery;
    switch (flags >> 2 & 7) {  // one step fails, or none
        case 1:
            wmi.CreateResult = -1;
            break;
        case 2:
            wmi.ConnectResult = -1;
            break;
        case 3:
            wmi.BlanketResult = -1;
            break;
        case 4:
            wmi.QueryResult = -1;
            break;
        case 5:
            wmi.StringsAllocate = false;
            break;
        default:
            break;
    }
    if (const std::uint8_t stop = input.Byte(); stop < 16) wmi.DeliveredBeforeStop = stop;
    if (const std::uint8_t null = input.Byte(); null < 16) wmi.NullObjectAt = null;

    // A few objects; the rest of a long input goes into long values rather than more objects.
    while (!input.Empty() && wmi.Objects.size() < 16) {
        fake::WmiObject object;
        for (int properties = input.Byte() % 8; properties > 0; --properties) {
            const std::size_t name = input.Byte() % (query.Names.size() + 1);
            const std::u16string key = name < query.Names.size() ? query.Names[name] : u"NotListed";
            object.Values[key] = ReadValue(input);
        }
        wmi.Objects.push_back(object);
    }

    std::string text;
    CollectWmiText(query, text);
    VEK_FUZZ_CHECK(wmi.LiveReferences == 0);
    VEK_FUZZ_CHECK(wmi.LiveStrings == 0);
    VEK_FUZZ_CHECK(wmi.LiveValueStrings == 0);
    if (!wmi.Faults.empty()) {
        std::fprintf(stderr, "misuse: %s\n", wmi.Faults.front().c_str());
        std::abort();
    }
    VEK_FUZZ_CHECK(std::find(text.begin(), text.end(), '\0') == text.end());
    // The area holds one byte per code unit of the joined text.
    for (const fake::ConversionCall& call : wmi.Conversions) VEK_FUZZ_CHECK(text.size() <= call.Text.size());
    return 0;
}
