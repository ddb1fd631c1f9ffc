#include "render/Streaming.h"

// interim: nothing is streamed yet, so there is nothing to give up.
bool CStreaming::MakeSpaceFor(int, bool) { return false; }
