#pragma once

#include "boundary/AttributeBytes.h"

namespace vek {

// Four bytes of the hardware address of every Ethernet adapter, in list order.
AttributeBytes CollectAdapterWords();

// The dotted-decimal text of the first IPv4 address of the local host name, no terminator.
AttributeBytes CollectLocalIpV4();

}  // namespace vek
