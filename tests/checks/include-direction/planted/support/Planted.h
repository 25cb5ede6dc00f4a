// Product code that takes a scripted fake: the fakes belong to the tests.
#include "fakes/FakeDriveQueryPlatform.h"
#include "support/ScopedHandle.h"
