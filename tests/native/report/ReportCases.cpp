#include "ReportCases.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "boundary/LibraryDigest.h"
#include "report/JsonFields.h"
#include "report/ReportEntry.h"
#include "report/ReportText.h"

namespace vek::report::cases {
namespace {

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The entry as the program writes it for these raw bytes and parts, the export having
// written what the raw bytes give.
void Rewrite(Json& report, std::string_view name, const Bytes& raw, Json parts) {
    const ExportEntry& entry = *FindExport(name);
    Bytes written = raw;
    if (entry.Binding) {
        written.assign(Sha256Size, 0);
        Sha256Digest(raw.data(), raw.size(), written.data());
    }
    Entry(report, name) = ExportJson(entry, raw, written, std::move(parts));
}

// The parts with their flags taken away: the entry's own list is made from them again.
Json PartsOf(Json& report, std::string_view name) { return Entry(report, name)["parts"]; }

// A WMI property's new value, flagged as the program flags it, and the text the values join to.
Bytes SetProperty(Json& parts, std::string_view property, const std::string& value) {
    Bytes raw;
    for (Json& part : parts) {
        if (part["name"] == property) {
            part["value"] = value;
            part["flags"] = FlagsJson(FlagProperty(std::string(property), value));
        }
        const auto text = TextOf(part, "value");
        raw.insert(raw.end(), text.begin(), text.end());
    }
    return raw;
}

Bytes AdapterBytes(const Json& parts) {
    Bytes raw;
    for (const Json& part : parts) {
        const auto bytes = *BytesFromHex(part["bytes"].get<std::string>());
        raw.insert(raw.end(), bytes.begin(), bytes.end());
    }
    return raw;
}

// A VPN connected: its adapter joins the list and the local address is the tunnel's.
void AddAdapter(Json& r) {
    Json parts = PartsOf(r, "GetBindingMacAddress");
    Json added = AdapterPartsJson({{{6, {0x02, 0xFF, 0x0A, 0x1B, 0x2C, 0x3D, 0, 0}}, 6, "TAP-Windows Adapter V9"}});
    added[0]["position"] = parts.size();
    parts.push_back(added[0]);
    Rewrite(r, "GetBindingMacAddress", AdapterBytes(parts), parts);
    Rewrite(r, "GetDisplayLocalIpV4", Of("10.8.0.6"), Json::array());
}

void UpdateFirmware(Json& r) {
    SetProperties(r, "GetBindingBios",
                  {{"Name", "BIOS Date: 08/02/24"},
                   {"Caption", "BIOS Date: 08/02/24"},
                   {"Description", "BIOS Date: 08/02/24"},
                   {"SoftwareElementID", "BIOS Date: 08/02/24"}});
}

struct Change {
    const char* name;
    void (*apply)(Json&);
};

const Change Changes[] = {
    {"base", [](Json&) {}},
    {"adapter-added", AddAdapter},
    // The first two adapters listed the other way round.
    {"adapters-reordered",
     [](Json& r) {
         Json parts = PartsOf(r, "GetBindingMacAddress");
         std::swap(parts[0], parts[1]);
         parts[0]["position"] = 0;
         parts[1]["position"] = 1;
         Rewrite(r, "GetBindingMacAddress", AdapterBytes(parts), parts);
     }},
    // A firmware update that only raised the vendor's revision.
    {"property-changed",
     [](Json& r) {
         Json parts = PartsOf(r, "GetBindingBios");
         const Bytes raw = SetProperty(parts, "Version", "ALASKA - 1072010");
         Rewrite(r, "GetBindingBios", raw, parts);
     }},
    // A firmware update: the BIOS version text changes, the vendor's revision stays.
    {"firmware-updated", UpdateFirmware},
    // Both, as a machine shows them some months later.
    {"firmware-and-adapter",
     [](Json& r) {
         UpdateFirmware(r);
         AddAdapter(r);
     }},
    // A replaced board whose maker left the serial number unset.
    {"placeholder",
     [](Json& r) {
         Json parts = PartsOf(r, "GetBindingMotherBoard");
         const Bytes raw = SetProperty(parts, "SerialNumber", "To be filled by O.E.M.");
         Rewrite(r, "GetBindingMotherBoard", raw, parts);
     }},
    // The first method now reads blanks; the drive's descriptor gives the serial number.
    {"drive-other-method",
     [](Json& r) {
         const std::string serial = "0025_3886_1234_5678.";
         DriveSerialParts parts;
         parts.Offers = {{"QuerySmartIdentify", "\\\\.\\PhysicalDrive0", "    ", false},
                         {"QueryStorageDeviceDescriptor", "\\\\.\\PhysicalDrive0", serial, true}};
         Rewrite(r, "GetBindingHardDrive", Of(serial), DrivePartsJson(parts));
     }},
    // A report of a format this program does not know.
    {"future-version", [](Json& r) { r["formatVersion"] = FormatVersion + 1; }},
};

}  // namespace

void SetProperties(Json& report, std::string_view name,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    Json parts = PartsOf(report, name);
    Bytes raw;
    for (const auto& [property, value] : values) raw = SetProperty(parts, property, value);
    Rewrite(report, name, raw, parts);
}

Json& Entry(Json& report, std::string_view name) {
    for (Json& entry : report["exports"]) {
        if (entry["name"] == name) return entry;
    }
    throw std::invalid_argument("the report has no " + std::string(name));
}

Json Base() {
    std::ifstream file(std::string(VEK_REPORT_FIXTURES) + "/base.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

Json Case(std::string_view name) {
    for (const Change& change : Changes) {
        if (name != change.name) continue;
        Json report = Base();
        change.apply(report);
        return report;
    }
    throw std::invalid_argument("no report case " + std::string(name));
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Change& change : Changes) names.push_back(change.name);
    return names;
}

std::string FileText(std::string_view name) {
    if (name == "broken") {
        const std::string whole = Base().dump(1) + "\n";
        return whole.substr(0, whole.size() / 2);
    }
    return Case(name).dump(1) + "\n";
}

std::string WriteFile(const std::string& folder, std::string_view name) {
    const std::string path = folder + "/" + std::string(name) + ".json";
    std::ofstream(path, std::ios::binary) << FileText(name);
    return path;
}

}  // namespace vek::report::cases
