#pragma once
// The run's state that the platform's start (PlatformStart.cpp) hands to the
// rest of the platform (Platform.cpp), which ends the run.
#include "host/Platform.h"

namespace platform {

// A new run with these options: exit status 0, not shut down.
void BeginRun(const Options& options);
// The command line a restart runs again.
void KeepCommandLine(int argc, char** argv);

}  // namespace platform
