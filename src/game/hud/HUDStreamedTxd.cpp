/*
 * Turns a dictionary's name or hash into a streaming slot that the caller keeps as its handle
 * until Release. A slot of -1 means none, and the functions that take a slot accept it, so a
 * failed request needs no check.
 */
#include "game/hud/HUDStreamedTxd.h"

#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

namespace HUDStreamedTxd {

namespace {

int RequestSlot(int slot, bool loadNow) {
    if (slot < 0) return -1;
    CStreaming::RequestTxd(slot, kRequestFlags);
    // Without loadNow the slot is returned while its dictionary may still be on its way; IsLoaded
    // tells when it is in.
    if (loadNow) CStreaming::LoadAllRequestedModels(false);
    return slot;
}

}  // namespace

int Request(const char* name, bool loadNow) {
    if (name == nullptr || name[0] == '\0') return -1;
    return RequestSlot(CTxdStore::FindTxdSlot(name, false), loadNow);
}

int Request(uint32_t nameHash, bool loadNow) {
    if (nameHash == 0) return -1;
    return RequestSlot(CTxdStore::FindTxdSlot(nameHash, -1), loadNow);
}

bool IsLoaded(int slot) { return slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr; }

CTexture* Read(int slot, const char* name, const char* mask) {
    if (!IsLoaded(slot) || name == nullptr) return nullptr;
    // CTexture::Read looks in the current dictionary, so the caller's is saved here and restored
    // after.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    CTexture* texture = mask != nullptr ? CTexture::Read(name, mask) : CTexture::Read(name);
    CTxdStore::PopCurrentTxd();
    return texture;
}

CTexture* First(int slot) { return IsLoaded(slot) ? CTxdStore::GetDictionary(slot)->FindTextureAt(0) : nullptr; }

void Release(int& slot) {
    if (slot >= 0) {
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
        // A dictionary not yet loaded is not removed, but the slot is forgotten either way.
        if (info != nullptr && info->m_status == STREAMSTATE_LOADED) CStreaming::RemoveTxd(slot);
    }
    slot = -1;
}

}  // namespace HUDStreamedTxd
