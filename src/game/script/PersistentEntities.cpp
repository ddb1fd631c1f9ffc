#include "game/script/PersistentEntities.h"

#include "base/Trace.h"

void PersistentEntities::Update() {
    MARROWFEN_TRACE("PersistentEntities::Update");
}

void PersistentEntities::Clear() {
    MARROWFEN_TRACE("PersistentEntities::Clear");
}
