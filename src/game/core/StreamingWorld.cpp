/*
 * The pointer starts at a do-nothing object, so a request before installation is harmless.
 */
#include "game/core/StreamingWorld.h"

namespace {

IStreamingWorld sResting;
IStreamingWorld* sWorld = &sResting;

}  // namespace

void SetStreamingWorld(IStreamingWorld* world) { sWorld = world != nullptr ? world : &sResting; }
IStreamingWorld& StreamingWorld() { return *sWorld; }
