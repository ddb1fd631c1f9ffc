#include "game/effects/EffectTextureManager.h"

#include <cstdio>

#include "base/Hash.h"
#include "base/MemoryHeap.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/effects/EffectDefinitions.h"
#include "game/streaming/TxdStore.h"

namespace {
struct TextureEntry {
    bool valid = false;
    unsigned int hash = 0;
    CTexture* texture = nullptr;
};
TextureEntry s_textureEntries[EffectTextureManager::kMaxTextures];
}  // namespace

void EffectTextureManager::StartUp() {
    for (TextureEntry& e : s_textureEntries) e = TextureEntry();
    ms_nTextures = 0;
}

void EffectTextureManager::LoadTXD(const char* path) {
    MARROWFEN_TRACE("EffectTextureManager::LoadTXD", path);
    int slot = CTxdStore::FindTxdSlot(kSlotName, false);
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) return;  // kept from an earlier start
    if (slot < 0) slot = CTxdStore::AddTxdSlot(kSlotName);
    if (slot < 0) {
        std::fprintf(stderr, "%s: no texture dictionary slot is free; effects draw untextured\n", path);
        return;
    }
    gMainHeap.PushMemId(18);
    const bool loaded = CTxdStore::LoadTxd(slot, path);
    gMainHeap.PopMemId();
    if (!loaded) {
        std::fprintf(stderr, "%s: not read; effects draw untextured\n", path);
        return;
    }
    CTxdStore::AddRef(slot);
}

bool EffectTextureManager::AddGameSpecificTexture(const char*, const char* name) {
    if (name == nullptr || ms_nTextures >= kMaxTextures) return false;
    const int slot = CTxdStore::FindTxdSlot(kSlotName, false);
    CTexDictionary* dictionary = slot >= 0 ? CTxdStore::GetDictionary(slot) : nullptr;
    CTexture* texture = dictionary != nullptr ? dictionary->FindNamedTexture(name) : nullptr;
    TextureEntry& e = s_textureEntries[ms_nTextures];
    e.texture = texture;
    if (texture == nullptr) return false;
    e.valid = true;
    e.hash = HashUCstring(name);
    ++ms_nTextures;
    return true;
}

bool EffectTextureManager::TextureHashNameExists(unsigned int hash) {
    for (int i = 0; i < ms_nTextures; ++i)
        if (s_textureEntries[i].valid && s_textureEntries[i].hash == hash) return true;
    return false;
}

int EffectTextureManager::GetTextureIndexFromTextureHashName(unsigned int hash) {
    for (int i = 0; i < ms_nTextures; ++i)
        if (s_textureEntries[i].valid && s_textureEntries[i].hash == hash) return i;
    return 0;
}

CTexture* EffectTextureManager::GetTexture(int index) {
    return index >= 0 && index < ms_nTextures && s_textureEntries[index].valid ? s_textureEntries[index].texture : nullptr;
}

int EffectTextureManager::RegisterTexture(const char* name) {
    const unsigned hash = HashUCstring(name);
    if (!TextureHashNameExists(hash)) AddGameSpecificTexture(GetTexturePathUsed(), name);
    return GetTextureIndexFromTextureHashName(hash);
}

void EffectTexture::SetUpIndex(unsigned hash) {
    m_nByte = static_cast<uint8_t>(0x80 | (EffectTextureManager::GetTextureIndexFromTextureHashName(hash) & 0x7F));
}
