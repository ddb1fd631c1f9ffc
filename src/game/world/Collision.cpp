#include "game/world/Collision.h"

#include "base/CallLog.h"

void CCollision::Init() {
    calllog::Call("CCollision::Init");
}
