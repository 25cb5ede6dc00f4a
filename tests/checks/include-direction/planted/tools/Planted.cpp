// A program takes every layer, but nothing of the tests.
#include "report/RawView.h"
#include "fakes/FakeInstallationPlatform.h"
