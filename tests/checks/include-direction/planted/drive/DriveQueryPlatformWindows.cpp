// The Windows side of a seam stands on its seam's floor: the request layouts beside it pass,
// the device access above it does not.
#include "drive/DeviceAccess.h"
#include "drive/DriveQueryPlatform.h"
#include "drive/DriveRequests.h"
