#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// Appends the code units of a string value before its first NUL; a null value appends
// nothing.
void AppendPropertyValue(std::u16string& text, const PropertyValue& value);

// Joins the named values of every object, objects in the order delivered and names in list
// order, with no separator and no terminator.
//
// objects.Next() gives the next object, false when none was delivered; object.Read(name)
// gives a holder whose Value() is that property's value. Each holder is dropped as soon as
// its value is appended, each object before the next one is asked for.
template <class Objects>
std::u16string BuildPropertyText(Objects& objects, PropertyNames names) {
    std::u16string text;
    while (auto object = objects.Next()) {
        for (const char16_t* name : names) {
            const auto value = object.Read(name);
            AppendPropertyValue(text, value.Value());
        }
    }
    return text;
}

// The property text in the system's ANSI code page, in an area of one byte per code unit:
// whole characters in order for as long as they fit.
std::string ToAnsiText(const std::u16string& propertyText);

// Runs the query in ROOT\CIMV2 on the calling thread's COM apartment and sets text to the
// ANSI form of its joined property values. False, with text empty, when no connection or
// no query result could be had.
bool CollectWmiText(const WmiPropertyQuery& query, std::string& text);

// The ANSI text joined from the listed Win32_BaseBoard properties of every object.
AttributeBytes CollectBaseBoardProperties();

// The ANSI text joined from the listed Win32_BIOS properties of every object.
AttributeBytes CollectBiosProperties();

}  // namespace vek
