// A test takes the fakes, every layer and the programs' code.
#include "collectors/InstallationValues.h"
#include "fakes/FakeInstallationPlatform.h"
#include "tools/report/ReportProgram.h"
