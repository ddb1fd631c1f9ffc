// A running mission's own texture dictionary: icons for the models that
// have none built in, and the textures the script counter asks for.
#include <cstdio>

#include "engine/render/scenegraph/Texture.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDInventory.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionRunInst.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/ObjectButes.h"

namespace {
// The icon a model's butes name, found in the current dictionary.
CTexture* MissionIconFor(int model) {
    const ObjectButes* butes = CModelInfo::Butes(model);
    if (butes == nullptr) return nullptr;
    const char* icon = butes->m_sIconTexture.GetString();
    if (icon == nullptr || *icon == '\0') return nullptr;
    return CTexture::Read(icon);
}
}  // namespace

int CMissionRunInst::LoadMissionTxd(const char* missionName, const char* path) {
    const int slot = CTxdStore::AddTxdSlot(missionName);
    if (slot < 0) return -1;
    CTxdStore::LoadTxd(slot, path);
    CTxdStore::AddRef(slot);
    return slot;
}

// Collects the icons once, so that FindTextureForModel later needs only the array. Entries are
// appended to those already there; RemoveTextures is what empties the list.
void CMissionRunInst::AssociateModelIndiciesWithTextures() {
    if (m_nTxdSlot < 0 || !CTxdStore::IsSlotInUse(m_nTxdSlot)) return;
    // MissionIconFor reads from whichever dictionary is current, so the mission's slot must be
    // current during both loops; the pop then gives back the one used before.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(m_nTxdSlot);
    auto add = [this](int model, bool (*builtIn)(int)) {
        // A model takes a place only when it has no built-in icon and its own one is found, so
        // misses do not use up the ten places. Testing the count first also spares the search once
        // the array is full.
        if (m_nTextureCount >= kMaxTextures || builtIn(model)) return;
        if (CTexture* texture = MissionIconFor(model)) m_aTextures[m_nTextureCount++] = {model, texture};
    };
    // Objects before weapons, each in model order; the first ten are kept.
    if (MI_FIRSTOBJECT >= 0)
        for (int model = MI_FIRSTOBJECT; model <= MI_LASTOBJECT; ++model) add(model, &HUDInventory::DoesItemTextureExist);
    // A negative first index skips the whole range, so no negative model number reaches the butes
    // lookup.
    if (MI_FIRSTWEAPON >= 0)
        for (int model = MI_FIRSTWEAPON; model <= MI_LASTWEAPON; ++model)
            add(model, &HUDInventory::DoesWeaponTextureExist);
    CTxdStore::PopCurrentTxd();
}

CTexture* CMissionRunInst::FindTextureForModel(int model) const {
    for (int i = 0; i < m_nTextureCount; ++i)
        if (m_aTextures[i].m_nModel == model) return m_aTextures[i].m_pTexture;
    return nullptr;
}

// Resetting the count keeps lookups from returning destroyed textures, and the slot of -1 makes a
// second call do nothing.
void CMissionRunInst::RemoveTextures() {
    if (m_nTxdSlot < 0) return;
    for (int i = 0; i < m_nTextureCount; ++i)
        if (m_aTextures[i].m_pTexture != nullptr) m_aTextures[i].m_pTexture->Destroy();
    m_nTextureCount = 0;
    CTxdStore::RemoveTxdSlot(m_nTxdSlot);
    m_nTxdSlot = -1;
}

CTexture* CMissionMgr::GetTextureFromRunningMission(int model) {
    // The primary instance is asked first, so its icon wins when both missions have one for the
    // model.
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        if (inst->m_nMission == -1 || inst->m_nTxdSlot < 0) continue;
        if (CTexture* texture = inst->FindTextureForModel(model)) return texture;
    }
    return nullptr;
}

CTexture* CMissionMgr::CreateTextureFromRunningMission(const char* name, const char* mask) {
    if (name == nullptr) return nullptr;
    // Searches the dictionaries by name rather than the collected icons, so the limit of ten does
    // not apply here.
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        if (inst->m_nMission == -1 || inst->m_nTxdSlot < 0) continue;
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(inst->m_nTxdSlot);
        CTexture* texture = CTexture::Read(name, mask);
        // Popping before the null test restores the previous dictionary on both paths, the return
        // and the next round.
        CTxdStore::PopCurrentTxd();
        if (texture != nullptr) return texture;
    }
    return nullptr;
}
