#include "game/world/ColStore.h"

#include <cstdio>

#include "base/Trace.h"
#include "game/streaming/Streaming.h"
#include "game/world/FileLoader.h"

// Trace points mark the calls whose order tests check; real code keeps them.

int CColStore::AddColSlot(const char* name) {
    if (ms_numSlots >= kNumSlots) return -1;
    const int slot = ms_numSlots++;
    ColStoreInterimSlot& s = ms_slots[slot];
    s = ColStoreInterimSlot{};
    std::snprintf(s.name, sizeof s.name, "%s", name != nullptr ? name : "");
    return slot;
}

void CColStore::IncludeModelIndex(int slot, int model) {
    ColStoreInterimSlot& s = Slot(slot);
    if (model < s.firstModel) s.firstModel = static_cast<int16_t>(model);
    if (model > s.lastModel) s.lastModel = static_cast<int16_t>(model);
}

bool CColStore::LoadCol(int slot, unsigned char* data, int size) {
    if (slot < 0 || slot >= kNumSlots || size < 0) return false;
    ColStoreInterimSlot& s = Slot(slot);
    const unsigned short id = static_cast<unsigned short>(slot);
    const unsigned int bytes = static_cast<unsigned int>(size);
    const bool ok = s.firstModel > s.lastModel ? CFileLoader::LoadCollisionFileFirstTime(data, bytes, id)
                                               : CFileLoader::LoadCollisionFile(data, bytes, id);
    if (ok) s.loaded = true;
    return ok;
}

// interim(game/world): no collision slots to bound yet; the placement files
// of the world image are still loaded (which opens the image for streaming).
void CColStore::GenerateAllBoundingBoxes() {
    MARROWFEN_TRACE("CColStore::GenerateAllBoundingBoxes");
    CStreaming::LoadCdDirectoryIPBFiles();
}
void CColStore::RemoveAllCollision() {}
void CColStore::LoadCollision(float x, float y) {}
