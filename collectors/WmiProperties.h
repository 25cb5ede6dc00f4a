#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/AttributeBytes.h"

namespace vek {

// The value of one property of one object: null (no value) or a UTF-16 string, which may
// be empty and may hold NUL code units.
using PropertyValue = std::optional<std::u16string_view>;

using PropertyNames = std::span<const char16_t* const>;

// One WQL query and the properties of its objects that enter the text, in their order.
struct WmiPropertyQuery {
    const char* Text;  // plain ASCII
    PropertyNames Names;
};

extern const WmiPropertyQuery BaseBoardQuery;
extern const WmiPropertyQuery BiosQuery;

// One listed property of one object as it entered the property text, recorded for a report
// of the parts; the DLL records none.
struct PropertyPart {
    std::size_t Object;    // 0 for the first object the query delivered
    const char16_t* Name;  // from the query's list
    bool Null;             // no value: nothing was appended
    std::u16string Value;  // the code units appended, before any NUL
};

using PropertyParts = std::vector<PropertyPart>;

// Appends the code units of a string value before its first NUL; a null value appends
// nothing.
void AppendPropertyValue(std::u16string& text, const PropertyValue& value);

// Joins the named values of every object, objects in the order delivered and names in list
// order, with no separator and no terminator.
//
// objects.Next() gives the next object, false when none was delivered; object.Read(name)
// gives a holder whose Value() is that property's value. Each holder is dropped as soon as
// its value is appended, each object before the next one is asked for. When parts is given,
// each property is recorded there as it is appended, so the parts join up to the text.
template <class Objects>
std::u16string BuildPropertyText(Objects& objects, PropertyNames names, PropertyParts* parts = nullptr) {
    std::u16string text;
    for (std::size_t index = 0; auto object = objects.Next(); ++index) {
        for (const char16_t* name : names) {
            const auto value = object.Read(name);
            const std::size_t before = text.size();
            AppendPropertyValue(text, value.Value());
            if (parts) parts->push_back({index, name, !value.Value().has_value(), text.substr(before)});
        }
    }
    return text;
}

// The property text in the system's ANSI code page, in an area of one byte per code unit:
// whole characters in order for as long as they fit.
std::string ToAnsiText(const std::u16string& propertyText);

// Runs the query in ROOT\CIMV2 on the calling thread's COM apartment and sets text to the
// ANSI form of its joined property values. False, with text empty, when no connection or
// no query result could be had. Records the properties in parts when it is given.
bool CollectWmiText(const WmiPropertyQuery& query, std::string& text, PropertyParts* parts = nullptr);

// The ANSI text joined from the listed Win32_BaseBoard properties of every object; the
// second form also records the properties that made it.
AttributeBytes CollectBaseBoardProperties();
AttributeBytes CollectBaseBoardProperties(PropertyParts* parts);

// The ANSI text joined from the listed Win32_BIOS properties of every object; the second
// form also records the properties that made it.
AttributeBytes CollectBiosProperties();
AttributeBytes CollectBiosProperties(PropertyParts* parts);

}  // namespace vek
