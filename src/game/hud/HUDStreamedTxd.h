#pragma once
// A texture dictionary of the streaming archive that a HUD element holds
// only while it is shown (the two-player portraits, a sign's card, the
// stores' arrows, the diary's page): found by name, requested, its
// textures read by name, and removed again when the element closes.
#include <cstdint>

class CTexture;

namespace HUDStreamedTxd {

// The request's flags: kept, and ahead of the world's models.
constexpr int kRequestFlags = 9;

// The slot of the named dictionary, requested (with loadNow, every request
// is loaded before returning); -1 when the store holds no such dictionary.
int Request(const char* name, bool loadNow);
int Request(uint32_t nameHash, bool loadNow);
// Whether the slot holds its dictionary.
bool IsLoaded(int slot);
// The texture of that name (and mask, or none) in the slot's dictionary;
// null when the slot holds none or the dictionary lacks it.
CTexture* Read(int slot, const char* name, const char* mask);
// The dictionary's first texture; null when none is loaded.
CTexture* First(int slot);
// Removes what streaming loaded into the slot and sets it to -1.
void Release(int& slot);

}  // namespace HUDStreamedTxd
