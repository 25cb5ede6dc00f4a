#include "collectors/ProcessorSignature.h"

namespace vek {

// Not collected yet: an empty sequence leaves the caller's buffer untouched.
AttributeBytes CollectProcessorSignature() { return {}; }

}  // namespace vek
