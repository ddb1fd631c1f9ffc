#include "game/world/SurfaceTable.h"

#include "base/CallLog.h"

void CSurfaceTable::Initialise(const char* file) {
    calllog::Call("CSurfaceTable::Initialise", file);
}
