#include "tools/report/ReportCollection.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/FakeDriveQueryPlatform.h"
#include "fakes/FakeInstallationPlatform.h"
#include "fakes/FakeNetworkPlatform.h"
#include "fakes/FakeProcessorPlatform.h"
#include "fakes/FakeWmiPlatform.h"

namespace vek::report {
namespace {

TEST(CollectForReport, KnowsTheCollectorOfEveryExport) {
    fake::ResetWmi();
    fake::ResetNetwork();
    fake::ResetDriveQuery();
    for (const ExportEntry& entry : ExportTable) {
        SCOPED_TRACE(entry.Name);
        EXPECT_NO_THROW(CollectForReport(entry));
    }
    const ExportEntry unknown{99, "GetBindingSomethingElse", true, static_cast<ExportCollector>(99)};
    EXPECT_THROW(CollectForReport(unknown), std::invalid_argument);
}

}  // namespace
}  // namespace vek::report
