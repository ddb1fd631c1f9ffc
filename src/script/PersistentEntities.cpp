/*
 * Logs persistent-entity updates and clears; no entity list is kept here.
 */
#include "script/PersistentEntities.h"

#include "core/CallLog.h"

void PersistentEntities::Update() {
    calllog::Call("PersistentEntities::Update");
}

void PersistentEntities::Clear() {
    calllog::Call("PersistentEntities::Clear");
}
