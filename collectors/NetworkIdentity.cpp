#include "collectors/NetworkIdentity.h"

namespace vek {

// Not collected yet: an empty sequence leaves the caller's buffer untouched.
AttributeBytes CollectAdapterWords() { return {}; }
AttributeBytes CollectLocalIpV4() { return {}; }

}  // namespace vek
