#pragma once

#include "boundary/AttributeBytes.h"

namespace vek {

// The processor signature text, without terminator.
AttributeBytes CollectProcessorSignature();

}  // namespace vek
