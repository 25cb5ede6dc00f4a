#pragma once

// Which WMI properties carry the firmware's version, and whether a change of properties is a
// firmware update. On Windows, Win32_BIOS's Name, Caption, Description and SoftwareElementID
// hold the BIOS version text and Version the vendor's revision: the BIOS digest changes with
// every firmware update. Plain values in and out, for the verdict and the comparison.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek::report {

// The properties of a WMI class that carry the firmware's version, the version text first;
// none for a class without them.
std::span<const std::string_view> FirmwareVersionProperties(std::string_view className);

struct NamedValue {
    std::string Name;
    std::optional<std::string> Value;  // nothing for a null property
};

// The properties among `properties` (of one class) that carry the firmware's version and hold
// a value, each once, in FirmwareVersionProperties' order.
std::vector<std::string> FirmwareVersionParts(std::string_view className, std::span<const NamedValue> properties);

// The reason a verdict gives for them.
inline constexpr std::string_view FirmwareVersionReason =
    "carry the firmware's version, so this digest changes whenever the firmware is updated";

struct PropertyChange {
    std::string Name;
    std::optional<std::string> Before, After;  // nothing: null or absent
};

// When `changes` (of one class) is not empty and every change is of a property that carries
// the firmware's version: the change that names the update, the first changed in
// FirmwareVersionProperties' order. Nothing otherwise.
std::optional<PropertyChange> FirmwareUpdate(std::string_view className, std::span<const PropertyChange> changes);

}  // namespace vek::report
