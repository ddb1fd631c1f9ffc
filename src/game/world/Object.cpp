#include "game/world/Object.h"

#include "base/CallLog.h"

void CObject::UpdateAll() { calllog::Call("CObject::UpdateAll"); }
