/*
 * Hands the Initialise call and its file name to calllog::Call.
 */
#include "world/SurfaceTable.h"

#include "core/CallLog.h"

void CSurfaceTable::Initialise(const char* file) {
    calllog::Call("CSurfaceTable::Initialise", file);
}
