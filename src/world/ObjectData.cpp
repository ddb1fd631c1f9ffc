/*
 * Passes the call and its file name to calllog::Call.
 */
#include "world/ObjectData.h"

#include "core/CallLog.h"

void CObjectData::Initialise(const char* file) {
    calllog::Call("CObjectData::Initialise", file);
}
