// A drive file that reaches up into the collectors: the include direction check must refuse it.
#include "collectors/InstallationPlatform.h"
#include "support/AttributeBytes.h"
