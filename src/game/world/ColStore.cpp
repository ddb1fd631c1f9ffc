#include "game/world/ColStore.h"

#include "base/CallLog.h"

void CColStore::GenerateAllBoundingBoxes() { calllog::Call("CColStore::GenerateAllBoundingBoxes"); }
void CColStore::RemoveAllCollision() { calllog::Call("CColStore::RemoveAllCollision"); }
void CColStore::LoadCollision(float x, float y) { calllog::Call("CColStore::LoadCollision", x, y); }
