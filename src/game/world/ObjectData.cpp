#include "game/world/ObjectData.h"

#include "base/CallLog.h"

void CObjectData::Initialise(const char* file) {
    calllog::Call("CObjectData::Initialise", file);
}
