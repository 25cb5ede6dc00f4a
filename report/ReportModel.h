#pragma once

// The report as the programs work on it: the library, each export's entry with the bytes it
// wrote and the raw bytes, the parts by kind, the flags and the verdict. Every text here is
// held as it came, from firmware, the platform or a report file, never escaped: it is shown
// through Shown (ReportText.h) where it reaches the screen, and written as JSON by the one
// writer (ReportWriter.h). JSON is met only there and in the one reader (ReportReader.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/Flags.h"

namespace vek::report {

using Bytes = std::vector<std::uint8_t>;

// A flag as a report holds it: its reason is the rule's, or the one a report file gave.
struct Mark {
    FlagKind Kind{};
    std::string Reason;

    bool operator==(const Mark&) const = default;
};

std::vector<Mark> Marks(const std::vector<Flag>& flags);

// One WMI property of one object.
struct PropertyRecord {
    std::string Class;   // "Win32_BIOS"
    long long Object = 0;  // 0 for the first object the query delivered
    std::string Name;
    std::optional<std::string> Value;  // UTF-8; nothing for a property without a value
    std::vector<Mark> Flags;
};

// One adapter of the list, in its place.
struct AdapterRecord {
    std::optional<long long> Position;
    std::optional<long long> Type;
    bool Ethernet = false;  // adds its four bytes to the digest
    std::string Address;    // "3C-7C-3F-12-34-56"
    Bytes Words;            // the four bytes it adds, none when not Ethernet
    std::string Description;
    std::vector<Mark> Flags;
};

// One method of the drive serial's chain and its result.
struct MethodRecord {
    std::string Method;
    bool Result = false;
};

// What one drive offered as its serial number; the accepted offer is the serial.
struct OfferRecord {
    std::string Method;
    std::string Device;
    std::string Text;
    bool Accepted = false;
    std::vector<Mark> Flags;
};

struct PartList {
    std::vector<PropertyRecord> Properties;
    std::vector<AdapterRecord> Adapters;
    std::vector<MethodRecord> Methods;
    std::vector<OfferRecord> Offers;
};

// A part's flag, named after the part: "SerialNumber", "adapter 02-FC-00-00-00-01", a device.
struct PartMark {
    std::string Part;
    const Mark* Flag;
};

// Every flag of every part, in the parts' order.
std::vector<PartMark> PartMarks(const PartList& parts);

enum class VerdictKind { Stable, Shared, Volatile, Absent };

// One ground of a verdict: the part and the flag it carries, or no flag for the part a stable
// verdict rests on. Reason is the program's words (or a report file's), Value the outside
// value that it quotes, followed by After: "serial " "<text>" " from QuerySmartIdentify".
struct VerdictGround {
    std::string Part;
    std::optional<FlagKind> Flag;
    std::string Reason;
    std::optional<std::string> Value;
    std::string After;
    // How the report's JSON quotes the value in the ground's reason: escaped (an adapter's
    // description, a drive's text, the raw bytes) or as it is (a property's value).
    bool FileQuotesEscaped = false;

    bool operator==(const VerdictGround&) const = default;
};

struct Verdict {
    VerdictKind Kind = VerdictKind::Absent;
    std::vector<VerdictGround> Grounds;
};

struct ExportRecord {
    std::optional<long long> Ordinal;
    std::string Name;
    bool Binding = false;             // writes a digest; otherwise copies a display value
    Bytes Raw;                        // the bytes the collector handed over
    std::optional<Bytes> Written;     // what the export wrote; nothing when it left the buffer
    std::optional<Bytes> RawDigest;   // a binding's digest of Raw; nothing when Raw is empty
    std::optional<bool> Consistent;   // Written is what Raw gives
    PartList Parts;
    std::vector<Mark> Flags;          // the value's own, not its parts'
    std::optional<Verdict> Judgement;  // a binding's verdict
};

// What the report's header says of the library file.
struct LibraryFile {
    std::string Name;
    std::uint64_t Size = 0;
    std::optional<std::string> Version;         // from the version resource, when there is one
    std::optional<std::string> Identification;  // the identification text the image carries
};

struct Report {
    std::string Taken;  // "2026-12-30T09:41:07Z"
    std::string ProgramName;
    std::string ProgramVersion;
    std::optional<LibraryFile> Library;
    std::vector<ExportRecord> Exports;
};

// The one answer to "did both exports write the same bytes": their bytes compared, nothing
// and nothing alike. The comparison and the vote both ask it.
bool SameWritten(const ExportRecord& a, const ExportRecord& b);

// The entry of that name; nothing when the report has none.
const ExportRecord* FindEntry(const Report& report, const std::string& name);

// True when every export of the report agrees with its raw bytes.
bool AllConsistent(const Report& report);

}  // namespace vek::report
