// A test takes the fakes and every layer, but no program's code.
#include "collectors/InstallationValues.h"
#include "fakes/FakeInstallationPlatform.h"
#include "tools/report/ReportProgram.h"
