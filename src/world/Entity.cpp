/*
 * Logs matrix-array set-up and shore-foam updates; neither touches an entity.
 */
#include "world/Entity.h"

#include "core/CallLog.h"

void CPlaceable::InitMatrixArray() { calllog::Call("CPlaceable::InitMatrixArray"); }
void CEntity::UpdateShoreFoam() { calllog::Call("CEntity::UpdateShoreFoam"); }
