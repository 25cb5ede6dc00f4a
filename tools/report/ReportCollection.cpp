#include "tools/report/ReportCollection.h"

#include <stdexcept>
#include <string>

#include "collectors/InstallationValues.h"
#include "collectors/NetworkIdentity.h"
#include "collectors/ProcessorSignature.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"

namespace vek::report {

Collected CollectForReport(const ExportEntry& entry) {
    // The same collector the export runs, asked for its parts where it has any.
    Collected out;
    // Every collector has its case, and each returns: the compiler names a missing one.
    switch (entry.Collector) {
        case ExportCollector::BiosProperties: {
            PropertyParts parts;
            out.Raw = CollectBiosProperties(&parts);
            out.Parts.Properties = PropertyRecords(parts, entry.WmiClass);
            return out;
        }
        case ExportCollector::BaseBoardProperties: {
            PropertyParts parts;
            out.Raw = CollectBaseBoardProperties(&parts);
            out.Parts.Properties = PropertyRecords(parts, entry.WmiClass);
            return out;
        }
        case ExportCollector::DriveSerial: {
            DriveSerialParts parts;
            out.Raw = CollectDriveSerial(&parts);
            out.Parts = DriveRecords(parts);
            return out;
        }
        case ExportCollector::AdapterWords: {
            AdapterParts parts;
            out.Raw = CollectAdapterWords(&parts);
            out.Parts.Adapters = AdapterRecords(parts);
            return out;
        }
        case ExportCollector::ProcessorSignature:
            out.Raw = CollectProcessorSignature();
            return out;
        case ExportCollector::UserName:
            out.Raw = CollectUserName();
            return out;
        case ExportCollector::DisplayAdapterId:
            out.Raw = CollectDisplayAdapterId();
            return out;
        case ExportCollector::ProductId:
            out.Raw = CollectProductId();
            return out;
        case ExportCollector::ComputerName:
            out.Raw = CollectComputerName();
            return out;
        case ExportCollector::LocalIpV4:
            out.Raw = CollectLocalIpV4();
            return out;
    }
    throw std::invalid_argument("the report knows no collector for " + std::string(entry.Name));
}

}  // namespace vek::report
