#include "game/script/PersistentEntities.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void PersistentEntities::Update() {
    MARROWFEN_TRACE("PersistentEntities::Update");
}

void PersistentEntities::Clear() {
    MARROWFEN_TRACE("PersistentEntities::Clear");
}
