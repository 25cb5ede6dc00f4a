#include "report/Firmware.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vek::report {
namespace {

// A BIOS as Windows gives it: the version text four times, the vendor's revision, the serial.
std::vector<NamedValue> Bios() {
    return {{"BuildNumber", std::nullopt},
            {"Caption", "1.14.0"},
            {"Description", "1.14.0"},
            {"Manufacturer", "Dell Inc."},
            {"Name", "1.14.0"},
            {"SerialNumber", "7XK2PQ3"},
            {"SoftwareElementID", "1.14.0"},
            {"Version", "DELL   - 1072009"}};
}

TEST(FirmwareVersionParts, NamesTheBiosPropertiesThatHoldItsVersion) {
    EXPECT_EQ(FirmwareVersionParts("Win32_BIOS", Bios()),
              (std::vector<std::string>{"Name", "Caption", "Description", "SoftwareElementID", "Version"}));
    std::vector<NamedValue> partly = Bios();
    partly[1].Value = "";            // Caption empty
    partly[4].Value = std::nullopt;  // Name null
    EXPECT_EQ(FirmwareVersionParts("Win32_BIOS", partly),
              (std::vector<std::string>{"Description", "SoftwareElementID", "Version"}));
    // A board's version is its revision, which no firmware update changes.
    EXPECT_EQ(FirmwareVersionParts("Win32_BaseBoard", {{{"Version", "Rev 1.02"}, {"Product", "PRIME B450M-A"}}}),
              std::vector<std::string>{});
}

TEST(FirmwareUpdate, IsAChangeOfVersionPropertiesOnlyNamedByTheVersionText) {
    const PropertyChange name{"Name", "1.14.0", "1.15.1"};
    const PropertyChange caption{"Caption", "1.14.0", "1.15.1"};
    const PropertyChange version{"Version", "DELL   - 1072009", "DELL   - 1072010"};
    const PropertyChange serial{"SerialNumber", "7XK2PQ3", "9QZ1LM4"};
    const struct {
        const char* name;
        const char* className;
        std::vector<PropertyChange> changes;
        std::optional<PropertyChange> update;
    } cases[] = {
        {"the version text", "Win32_BIOS", {caption, name}, name},
        {"the version text and the revision", "Win32_BIOS", {version, caption, name}, name},
        {"the revision alone", "Win32_BIOS", {version}, version},
        {"a version that appeared",
         "Win32_BIOS",
         {{"Name", std::nullopt, "1.15.1"}},
         PropertyChange{"Name", std::nullopt, "1.15.1"}},
        {"and the serial number", "Win32_BIOS", {name, caption, serial}, std::nullopt},
        {"the serial number alone", "Win32_BIOS", {serial}, std::nullopt},
        {"nothing", "Win32_BIOS", {}, std::nullopt},
        {"a board's version", "Win32_BaseBoard", {{"Version", "Rev 1.01", "Rev 1.02"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto update = FirmwareUpdate(c.className, c.changes);
        ASSERT_EQ(update.has_value(), c.update.has_value());
        if (!update) continue;
        EXPECT_EQ(update->Name, c.update->Name);
        EXPECT_EQ(update->Before, c.update->Before);
        EXPECT_EQ(update->After, c.update->After);
    }
}

}  // namespace
}  // namespace vek::report
