#pragma once
// What streaming asks of the folders above it (the area transition, the
// placement and collision stores, the model files' readers, the render
// lists' draw callbacks and priority, the objects, pickups, collision and
// animation models, and the player's progress), installed as the stages
// install it while the other services stay as they are.
#include "game/core/Progress.h"
#include "game/flow/StreamingServices.h"
#include "game/progress/ProgressImpl.h"

inline void InstallStreamingServices() {
    AddStreamingServices();
    SetProgress(&TheProgress());
}
