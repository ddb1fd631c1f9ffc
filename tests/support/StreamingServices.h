#pragma once
// What streaming asks of the folders above it (the area transition, the
// placement store, the render lists' draw callbacks and priority, the
// objects, pickups, collision and animation models, and the player's
// progress), installed as the stages
// install it while the other game hooks stay as they are.
#include "game/core/GameHooks.h"
#include "game/core/Progress.h"
#include "game/flow/StreamingGameHooks.h"
#include "game/progress/ProgressImpl.h"

inline void InstallStreamingServices() {
    GameHooks hooks = GetGameHooks();
    AddStreamingServiceHooks(hooks);
    SetGameHooks(hooks);
    SetProgress(&TheProgress());
}
