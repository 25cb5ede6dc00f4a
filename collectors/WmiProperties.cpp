#include "collectors/WmiProperties.h"

namespace vek {

// Not collected yet: an empty sequence leaves the caller's buffer untouched.
AttributeBytes CollectBaseBoardProperties() { return {}; }
AttributeBytes CollectBiosProperties() { return {}; }

}  // namespace vek
