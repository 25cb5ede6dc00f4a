// A drive file that nobody placed on a floor.
#include "support/AttributeBytes.h"
