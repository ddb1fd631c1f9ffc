#include "game/script/PersistentEntities.h"

#include "base/CallLog.h"

void PersistentEntities::Update() {
    calllog::Call("PersistentEntities::Update");
}

void PersistentEntities::Clear() {
    calllog::Call("PersistentEntities::Clear");
}
