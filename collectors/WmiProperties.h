#pragma once

#include "boundary/AttributeBytes.h"

namespace vek {

// The ANSI text joined from the listed Win32_BaseBoard properties of every object.
AttributeBytes CollectBaseBoardProperties();

// The ANSI text joined from the listed Win32_BIOS properties of every object.
AttributeBytes CollectBiosProperties();

}  // namespace vek
