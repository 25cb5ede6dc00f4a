#include "report/ReportModel.h"

#include <algorithm>

namespace vek::report {

std::vector<Mark> Marks(const std::vector<Flag>& flags) {
    std::vector<Mark> marks;
    for (const Flag& flag : flags) marks.push_back({flag.Kind, std::string(flag.Reason)});
    return marks;
}

std::vector<PartMark> PartMarks(const PartList& parts) {
    std::vector<PartMark> marks;
    for (const PropertyRecord& part : parts.Properties) {
        for (const Mark& flag : part.Flags) marks.push_back({part.Name, &flag});
    }
    for (const AdapterRecord& part : parts.Adapters) {
        for (const Mark& flag : part.Flags) marks.push_back({"adapter " + part.Address, &flag});
    }
    for (const OfferRecord& part : parts.Offers) {
        for (const Mark& flag : part.Flags) marks.push_back({part.Device, &flag});
    }
    return marks;
}

bool SameWritten(const ExportRecord& a, const ExportRecord& b) { return a.Written == b.Written; }

const ExportRecord* FindEntry(const Report& report, const std::string& name) {
    for (const ExportRecord& entry : report.Exports) {
        if (entry.Name == name) return &entry;
    }
    return nullptr;
}

bool AllConsistent(const Report& report) {
    return std::all_of(report.Exports.begin(), report.Exports.end(),
                       [](const ExportRecord& e) { return e.Consistent.value_or(false); });
}

}  // namespace vek::report
