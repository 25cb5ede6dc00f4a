#pragma once

// The values of the Windows installation and of the account that runs it: the product id,
// the user and computer names and the display adapter's device id.

#include <cstdint>

#include "support/AttributeBytes.h"

namespace vek {

// The registry key that holds the product identifier on a Windows version.
const char* ProductIdKeyPath(std::uint32_t major, std::uint32_t minor);

// The ProductId value and one extra zero byte, or the single byte 00; never empty.
AttributeBytes CollectProductId();

// The user name of the calling thread followed by its terminating zero byte.
AttributeBytes CollectUserName();

// The NetBIOS computer name, without terminator.
AttributeBytes CollectComputerName();

// The DeviceID text of display device 0, without terminator.
AttributeBytes CollectDisplayAdapterId();

}  // namespace vek
