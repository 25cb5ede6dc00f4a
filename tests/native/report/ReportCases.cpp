#include "ReportCases.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "boundary/LibraryDigest.h"
#include "report/ReportEntry.h"
#include "report/ReportReader.h"
#include "report/ReportWriter.h"

namespace vek::report::cases {
namespace {

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A WMI property's new value, flagged as the program flags it, and the text the values join to.
Bytes SetProperty(std::vector<PropertyRecord>& parts, std::string_view property, const std::string& value) {
    Bytes raw;
    for (PropertyRecord& part : parts) {
        if (part.Name == property) {
            part.Value = value;
            part.Flags = Marks(FlagProperty(part.Name, value));
        }
        const std::string text = part.Value.value_or("");
        raw.insert(raw.end(), text.begin(), text.end());
    }
    return raw;
}

Bytes AdapterBytes(const std::vector<AdapterRecord>& parts) {
    Bytes raw;
    for (const AdapterRecord& part : parts) raw.insert(raw.end(), part.Words.begin(), part.Words.end());
    return raw;
}

// A VPN connected: its adapter joins the list and the local address is the tunnel's.
void AddAdapter(Report& r) {
    PartList parts = Entry(r, "GetBindingMacAddress").Parts;
    AdapterRecord added = AdapterRecords({{{6, {0x02, 0xFF, 0x0A, 0x1B, 0x2C, 0x3D, 0, 0}}, 6, "TAP-Windows Adapter V9"}})[0];
    added.Position = static_cast<long long>(parts.Adapters.size());
    parts.Adapters.push_back(added);
    const Bytes raw = AdapterBytes(parts.Adapters);
    Entry(r, "GetBindingMacAddress") = Rebuilt("GetBindingMacAddress", raw, parts);
    Entry(r, "GetDisplayLocalIpV4") = Rebuilt("GetDisplayLocalIpV4", Of("10.8.0.6"));
}

void UpdateFirmware(Report& r) {
    SetProperties(r, "GetBindingBios",
                  {{"Name", "BIOS Date: 08/02/24"},
                   {"Caption", "BIOS Date: 08/02/24"},
                   {"Description", "BIOS Date: 08/02/24"},
                   {"SoftwareElementID", "BIOS Date: 08/02/24"}});
}

struct Change {
    const char* name;
    void (*apply)(Report&);
};

const Change Changes[] = {
    {"base", [](Report&) {}},
    {"adapter-added", AddAdapter},
    // The first two adapters listed the other way round.
    {"adapters-reordered",
     [](Report& r) {
         PartList parts = Entry(r, "GetBindingMacAddress").Parts;
         std::swap(parts.Adapters[0], parts.Adapters[1]);
         parts.Adapters[0].Position = 0;
         parts.Adapters[1].Position = 1;
         const Bytes raw = AdapterBytes(parts.Adapters);
         Entry(r, "GetBindingMacAddress") = Rebuilt("GetBindingMacAddress", raw, parts);
     }},
    // A firmware update that only raised the vendor's revision.
    {"property-changed",
     [](Report& r) {
         PartList parts = Entry(r, "GetBindingBios").Parts;
         const Bytes raw = SetProperty(parts.Properties, "Version", "ALASKA - 1072010");
         Entry(r, "GetBindingBios") = Rebuilt("GetBindingBios", raw, parts);
     }},
    // A firmware update: the BIOS version text changes, the vendor's revision stays.
    {"firmware-updated", UpdateFirmware},
    // Both, as a machine shows them some months later.
    {"firmware-and-adapter",
     [](Report& r) {
         UpdateFirmware(r);
         AddAdapter(r);
     }},
    // A replaced board whose maker left the serial number unset.
    {"placeholder",
     [](Report& r) {
         PartList parts = Entry(r, "GetBindingMotherBoard").Parts;
         const Bytes raw = SetProperty(parts.Properties, "SerialNumber", "To be filled by O.E.M.");
         Entry(r, "GetBindingMotherBoard") = Rebuilt("GetBindingMotherBoard", raw, parts);
     }},
    // The first method now reads blanks; the drive's descriptor gives the serial number.
    {"drive-other-method",
     [](Report& r) {
         const std::string serial = "0025_3886_1234_5678.";
         DriveSerialParts parts;
         parts.Offers = {{"QuerySmartIdentify", "\\\\.\\PhysicalDrive0", "    ", false},
                         {"QueryStorageDeviceDescriptor", "\\\\.\\PhysicalDrive0", serial, true}};
         Entry(r, "GetBindingHardDrive") = Rebuilt("GetBindingHardDrive", Of(serial), DriveRecords(parts));
     }},
    // A report of a format this program does not know: made in its document.
    {"future-version", [](Report&) {}},
};

}  // namespace

void SetProperties(Report& report, std::string_view name,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    PartList parts = Entry(report, name).Parts;
    Bytes raw;
    for (const auto& [property, value] : values) raw = SetProperty(parts.Properties, property, value);
    Entry(report, name) = Rebuilt(name, raw, parts);
}

void SetProperties(Json& report, std::string_view name,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    Report model = ReadReport(report);
    SetProperties(model, name, values);
    report = WriteReport(model);
}

ExportRecord Built(std::string_view name, const Bytes& raw, const std::optional<Bytes>& written, PartList parts) {
    return BuildExport(*FindExport(name), raw, written, std::move(parts));
}

ExportRecord Rebuilt(std::string_view name, const Bytes& raw, PartList parts) {
    Bytes written = raw;
    if (FindExport(name)->Binding) {
        written.assign(Sha256Size, 0);
        Sha256Digest(raw.data(), raw.size(), written.data());
    }
    return Built(name, raw, written, std::move(parts));
}

ExportRecord Read(const Json& entry) { return ReadExport(entry, 0); }

std::optional<std::string> Problem(const Json& document) {
    try {
        ReadReport(document);
        return std::nullopt;
    } catch (const ReportError& e) {
        return e.what();
    }
}

Json& Entry(Json& report, std::string_view name) {
    for (Json& entry : report["exports"]) {
        if (entry["name"] == name) return entry;
    }
    throw std::invalid_argument("the report has no " + std::string(name));
}

ExportRecord& Entry(Report& report, std::string_view name) {
    for (ExportRecord& entry : report.Exports) {
        if (entry.Name == name) return entry;
    }
    throw std::invalid_argument("the report has no " + std::string(name));
}

Json Base() {
    std::ifstream file(std::string(VEK_REPORT_FIXTURES) + "/base.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

Report BaseModel() { return ReadReport(Base()); }

Report Model(std::string_view name) {
    for (const Change& change : Changes) {
        if (name != change.name) continue;
        Report report = BaseModel();
        change.apply(report);
        return report;
    }
    throw std::invalid_argument("no report case " + std::string(name));
}

Json Case(std::string_view name) {
    Json document = WriteReport(Model(name));
    if (name == "future-version") document["formatVersion"] = FormatVersion + 1;
    return document;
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
