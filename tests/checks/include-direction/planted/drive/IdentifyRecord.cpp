// A drive parser that reaches up into the collectors and into the acquisition above it: the
// check must refuse both, and let the includes of its own floor and of support/ pass.
#include "drive/IdentifyRecord.h"
#include "collectors/InstallationPlatform.h"
#include "drive/DriveBytes.h"
#include "drive/DriveSerialAcquisition.h"
#include "support/AttributeBytes.h"
