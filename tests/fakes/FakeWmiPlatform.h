#pragma once

// A scripted stand-in for the COM and WMI calls and the ANSI conversion. Tests script the
// results and the objects, run a collection, then read the calls in the order they were
// made and any misuse the fake saw.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "collectors/WmiPlatform.h"

namespace vek::fake {

inline constexpr std::uint16_t VtEmpty = 0;
inline constexpr std::uint16_t VtNull = 1;
inline constexpr std::uint16_t VtI4 = 3;
inline constexpr std::uint16_t VtBstr = 8;

// What IWbemClassObject::Get leaves in the VARIANT for one property.
struct WmiValue {
    std::uint16_t Type = VtNull;
    std::u16string Text;      // the string's code units when Type is VT_BSTR; may hold NULs
    bool NullString = false;  // VT_BSTR with a null string pointer
};

WmiValue StringValue(std::u16string text);
WmiValue NullValue();

// A property missing from Values is one the class lacks: Get leaves the VARIANT untouched.
struct WmiObject {
    std::map<std::u16string, WmiValue> Values;
};

// The stand-in ANSI code pages. In the double-byte one, code units below 0x80 take one
// byte and all others two.
enum class StandInCodePage { SingleByte, DoubleByte };

struct ConversionCall {
    std::uint32_t CodePage;
    std::uint32_t Flags;
    std::u16string Text;  // up to its terminator
    std::int32_t Length;
    std::int32_t Capacity;
};

struct WmiPlatform {
    // Results of each step; negative fails it.
    std::int32_t CreateResult = 0;
    std::int32_t ConnectResult = 0;
    std::int32_t BlanketResult = 0;
    std::int32_t QueryResult = 0;
    bool StringsAllocate = true;

    std::vector<WmiObject> Objects;
    // Next delivers at most this many objects, then nothing, as when an enumeration ends
    // on an error.
    std::size_t DeliveredBeforeStop = SIZE_MAX;
    // Next reports one object delivered at this index but hands out no reference.
    std::size_t NullObjectAt = SIZE_MAX;

    StandInCodePage CodePage = StandInCodePage::SingleByte;

    // The Get of this number (0 the first of the run) throws std::bad_alloc before it writes:
    // an allocation of the library's that fails while the enumeration holds its references,
    // which no real system produces on demand.
    std::size_t OutOfMemoryAtGet = SIZE_MAX;

    // Every call in order: "CoCreateInstance", "SysAllocString WQL", "ConnectServer",
    // "Get object1 Name", "VariantClear", "Release services", "WideCharToMultiByte", ...
    std::vector<std::string> Calls;
    // Misuse: a freed string or a released reference used, a VARIANT read or cleared
    // without being initialised, a value overwritten without being cleared.
    std::vector<std::string> Faults;

    // Arguments as they were passed.
    platform::ComGuid ClassId{};
    platform::ComGuid InterfaceId{};
    platform::ComReference Outer = 1;
    std::uint32_t Context = 0;
    std::u16string NamespacePath;
    bool ConnectOptionalArgumentsNull = false;  // user, password, locale, authority, context
    std::int32_t ConnectSecurityFlags = -1;
    std::vector<std::uint32_t> BlanketValues;  // authn, authz, level, impersonation, capabilities
    bool BlanketPointersNull = false;          // principal name and identity
    platform::ComReference BlanketProxy = 0;
    std::u16string QueryLanguage;
    std::u16string QueryText;
    std::int32_t QueryFlags = 0;
    platform::ComReference QueryContext = 1;
    std::vector<std::int32_t> NextTimeouts;
    std::vector<std::uint32_t> NextCounts;
    std::vector<std::int32_t> GetFlags;
    std::vector<ConversionCall> Conversions;

    // What is still held.
    int LiveReferences = 0;
    int LiveStrings = 0;
    int LiveValueStrings = 0;
};

// Fresh answers for each test. Each thread has its own.
WmiPlatform& Wmi();
void ResetWmi();

}  // namespace vek::fake
