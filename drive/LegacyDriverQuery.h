#pragma once

namespace vek {

// Outside the NT family: offers the serial text of every drive the legacy driver reports
// to the DriveSerialBuffer. True when the driver reported at least one present drive.
bool QueryLegacyIdeDriver();

}  // namespace vek
