// The player's model rebuilt from what he wears (ClothingManagerImpl's
// BuildPlayer): the hashes of the worn items, the skin and garment textures
// and the skinned clump through the model builder, the mascot head's health.
#include <cstdio>

#include "base/ColourTypes.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/EntityTypes.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/clothing/ModelBuilder.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"

namespace {

char kBuildPartHead[] = "head", kBuildPartTorso[] = "torso", kBuildPartLWrist[] = "lwrist",
     kBuildPartRWrist[] = "rwrist", kBuildPartLegs[] = "legs", kBuildPartFeet[] = "feet";
char* const kBuildPartNames[ClothingEnum::kCount] = {kBuildPartHead,   kBuildPartTorso, kBuildPartLWrist,
                                                      kBuildPartRWrist, kBuildPartLegs,  kBuildPartFeet};

const uint32_t kMascotHash = HashUCstring("mascot");

// Keeps the game timer still for the whole build.
struct TimerSuspension {
    TimerSuspension() { CTimer::Suspend(); }
    ~TimerSuspension() { CTimer::Resume(); }
    TimerSuspension(const TimerSuspension&) = delete;
    TimerSuspension& operator=(const TimerSuspension&) = delete;
};

}  // namespace

void ClothingManagerImpl::GatherBuildHashes(const CEntity* entity, unsigned int (&partHashes)[ClothingEnum::kCount],
                                            unsigned int* tattooHashes, int* tattooCount) {
    CClothingManager* wardrobe = CClothingManager::getInstance();
    const bool player = entity != nullptr && entity == FindPlayerPed();
    *tattooCount = 0;
    int index = 0;
    wardrobe->tattooIterator = 0;
    while (const CTattoo* tattoo = wardrobe->TattooIteratorNext(&index)) {
        if (*tattooCount >= CClothingManager::kTattooCapacity) break;
        tattooHashes[(*tattooCount)++] = tattoo->nameHash;
    }
    bool longSleeve = false;
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        const CClothingItem& item = wardrobe->currentItems[slot];
        partHashes[slot] = player ? item.nameHash : item.variantNameHash;
        if ((item.flags & kClothLongSleeve) != 0) longSleeve = true;
    }
    if (longSleeve) partHashes[ClothingEnum::LEFT_WRIST] = partHashes[ClothingEnum::RIGHT_WRIST] = 0;
    if (wardrobe->currentItems[ClothingEnum::HEAD].nameHash == CClothingItem::ms_iHairHash) {
        partHashes[ClothingEnum::HEAD] = player ? wardrobe->hair.nameHash : wardrobe->hair.variantNameHash;
    }
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        if (wardrobe->currentItems[slot].nameHash == CClothingItem::ms_iNoneHash) partHashes[slot] = 0;
    }
}

bool ClothingManagerImpl::BuildPlayer(CEntity* entity) {
    if (entity == nullptr || !itemLists[0]) return true;
    MARROWFEN_TRACE("ClothingManagerImpl::BuildPlayer");
    const TimerSuspension still;
    unsigned int partHashes[ClothingEnum::kCount] = {};
    unsigned int tattooHashes[CClothingManager::kTattooCapacity] = {};
    int tattooCount = 0;
    GatherBuildHashes(entity, partHashes, tattooHashes, &tattooCount);

    // An entity without a model of clumps gets no new look, but its health
    // still follows the head it wears.
    if (CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(entity->m_nModelIndex); info != nullptr) {
        const int txdSlot = info->m_txdSlot;
        // The slot lets go of its dictionary while the builder replaces it,
        // so that it never names a destroyed one.
        CTexDictionary* dictionary = CTxdStore::GetDictionary(txdSlot);
        CTxdStore::SetDictionary(txdSlot, nullptr);
        bool flags[ClothingEnum::kCount] = {};
        const CRGBA white(255, 255, 255, 255);
        ModelBuilder* builder = ModelBuilder::getInstance();
        CClump* clump = builder->CreateSkinnedClump(info->GetClump(), &dictionary, partHashes, partHashes,
                                                    const_cast<char**>(kBuildPartNames), ClothingEnum::kCount,
                                                    tattooHashes, tattooCount, flags, white);
        CTxdStore::SetDictionary(txdSlot, dictionary);
        if (builder->lockRefused()) return false;
        if (clump != nullptr) CClothingManager::SetupPed(static_cast<CPhysical*>(entity), clump);
    }

    if (entity->GetType() != ENTITY_TYPE_PED) return true;
    CPed* ped = static_cast<CPed*>(entity);
    CClothingManager* wardrobe = CClothingManager::getInstance();
    if (partHashes[ClothingEnum::HEAD] == kMascotHash) {
        // Raised once: a rebuild with the head still on keeps the maximum.
        if (wardrobe->savedMaxHealth == -1.0f) {
            wardrobe->savedMaxHealth = ped->m_fMaxHealth;
            ped->m_fMaxHealth *= 1.5f;
        }
        ped->SetHealth(ped->m_fMaxHealth > ped->m_fHealth ? ped->m_fMaxHealth : ped->m_fHealth);
    } else if (wardrobe->savedMaxHealth != -1.0f) {
        ped->m_fMaxHealth = wardrobe->savedMaxHealth;
        wardrobe->savedMaxHealth = -1.0f;
    }
    return true;
}
