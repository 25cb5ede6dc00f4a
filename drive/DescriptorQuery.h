#pragma once

namespace vek {

// Offers each physical drive's storage device descriptor serial text to the
// DriveSerialBuffer. True when the acceptance rule took a serial text from at least one
// drive's descriptor.
bool QueryStorageDeviceDescriptor();

}  // namespace vek
