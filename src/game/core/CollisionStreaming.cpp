/*
 * Connects streaming to the installed collision store through a replaceable pointer, which is
 * never null and never deleted here.
 */
#include "game/core/CollisionStreaming.h"

namespace {

ICollisionStreaming sNoCollisionStreaming;
ICollisionStreaming* sCollisionStreaming = &sNoCollisionStreaming;

}  // namespace

void SetCollisionStreaming(ICollisionStreaming* collision) {
    sCollisionStreaming = collision != nullptr ? collision : &sNoCollisionStreaming;
}
ICollisionStreaming& CollisionStreaming() { return *sCollisionStreaming; }
