#include "report/Firmware.h"

#include <algorithm>

namespace vek::report {
namespace {

constexpr std::string_view BiosVersionProperties[] = {"Name", "Caption", "Description", "SoftwareElementID", "Version"};

bool CarriesVersion(std::string_view className, std::string_view property) {
    const auto names = FirmwareVersionProperties(className);
    return std::find(names.begin(), names.end(), property) != names.end();
}

}  // namespace

std::span<const std::string_view> FirmwareVersionProperties(std::string_view className) {
    if (className == "Win32_BIOS") return BiosVersionProperties;
    return {};
}

std::vector<std::string> FirmwareVersionParts(std::string_view className, std::span<const NamedValue> properties) {
    std::vector<std::string> parts;
    for (const std::string_view name : FirmwareVersionProperties(className)) {
        const bool held = std::any_of(properties.begin(), properties.end(), [&](const NamedValue& property) {
            return property.Name == name && property.Value && !property.Value->empty();
        });
        if (held) parts.emplace_back(name);
    }
    return parts;
}

std::optional<PropertyChange> FirmwareUpdate(std::string_view className, std::span<const PropertyChange> changes) {
    if (changes.empty()) return std::nullopt;
    for (const PropertyChange& change : changes) {
        if (!CarriesVersion(className, change.Name)) return std::nullopt;
    }
    for (const std::string_view name : FirmwareVersionProperties(className)) {
        for (const PropertyChange& change : changes) {
            if (change.Name == name) return change;
        }
    }
    return std::nullopt;
}

}  // namespace vek::report
