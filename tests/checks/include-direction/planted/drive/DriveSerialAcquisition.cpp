// The acquisition includes the floors below it: nothing to refuse.
#include "drive/DriveSerialAcquisition.h"
#include "drive/DriveQueryPlatform.h"
#include "drive/DriveSerialOffers.h"
#include "drive/IdentifyQueries.h"
