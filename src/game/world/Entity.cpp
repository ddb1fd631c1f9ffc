#include "game/world/Entity.h"

#include "base/CallLog.h"

void CPlaceable::InitMatrixArray() { calllog::Call("CPlaceable::InitMatrixArray"); }
void CEntity::UpdateShoreFoam() { calllog::Call("CEntity::UpdateShoreFoam"); }
