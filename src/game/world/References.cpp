#include "game/world/References.h"

#include "base/CallLog.h"

void CReferences::Init() {
    calllog::Call("CReferences::Init");
}
