/*
 * Logs the collision set-up call and builds no collision data.
 */
#include "world/Collision.h"

#include "core/CallLog.h"

void CCollision::Init() {
    calllog::Call("CCollision::Init");
}
