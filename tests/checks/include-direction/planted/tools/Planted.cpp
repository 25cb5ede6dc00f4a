// A program takes every layer, but not the tests' fakes.
#include "collectors/InstallationValues.h"
#include "fakes/FakeInstallationPlatform.h"
#include "tools/report/ReportProgram.h"
