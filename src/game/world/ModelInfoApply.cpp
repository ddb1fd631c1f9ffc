/*
 * Turns parsed model entries into registered model descriptions. A handler registers the model
 * under its index, gives up if the registry returns null, and otherwise copies the entry's
 * settings over and offers the name to the model-index matching where that applies. Along the way
 * the shared first and last index globals grow, a first index being taken only while it is still
 * -1, so the ranges depend on the order in which entries arrive. Effects are different: they
 * attach to a model that an earlier entry must have registered.
 */
#include "game/world/ModelInfoApply.h"

#include <cstdio>
#include <cstring>

#include "engine/render/scenegraph/Texture.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PedType.h"
#include "game/progress/CheatSpawn.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/FileLoader.h"
#include "game/world/TempColModels.h"

namespace {

// Names of models that people may not walk onto (case as listed).
bool IsNoGoName(const char* name) {
    // The first character picks the one prefix worth comparing. Mixed case fails: "Nogo_wall" goes
    // to the 'N' case and does not match "NOGO_".
    switch (name[0]) {
        case 'n': return std::strncmp(name, "nogo_", 5) == 0;
        case 'N': return std::strncmp(name, "NOGO_", 5) == 0;
        case 'w': return std::strncmp(name, "walkable_", 9) == 0;
        case 'W': return std::strncmp(name, "WALKABLE_", 9) == 0;
        default: return false;
    }
}

// The two textures of an effect come from the shared "particle" dictionary;
// the dictionary current before stays current after.
void ReadEffectTextures(C2dEffect& fx, const char* first, const char* second) {
    // The push has to come before the switch to "particle", because the pop can only bring back
    // what was pushed.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("particle", false));
    fx.m_pTexture1 = CTexture::Read(first);
    fx.m_pTexture2 = CTexture::Read(second);
    CTxdStore::PopCurrentTxd();
}

}  // namespace

void ModelInfoApply::Object(const formats::ModelInfoObject& e) {
    CTimeModelInfo* timeModel = e.timed ? CModelInfo::AddTimeModel(e.index, e.name) : nullptr;
    // A timed entry that could not be registered leaves both pointers null, so the one test below
    // covers both kinds.
    CSimpleModelInfo* mi = e.timed ? timeModel : CModelInfo::AddSimpleModel(e.index, e.name);
    if (mi == nullptr) return;  // reported by the registry
    mi->SetLodDistances(e.draw);
    mi->SetTexDictionary(e.txd, false);
    SetModelInfoFlags(mi, e.flags);
    if (timeModel != nullptr) {
        timeModel->m_timeOn = e.timeOn;
        timeModel->m_timeOff = e.timeOff;
    } else {
        // Set after the entry's own flags, and with 0 as well as 1, so that the name decides this
        // flag. Timed models skip this test and the unique test.
        mi->SetFlag(CSimpleModelInfo::FLAG_NEVER_DRAWN, IsNoGoName(e.name) ? 1u : 0u);
        if (IsModelUnique(e.index)) mi->m_flags |= CSimpleModelInfo::FLAG_UNIQUE;
    }
    mi->m_chapterMask = static_cast<uint8_t>(e.chapter);
    // The three values are narrowed to signed bytes, which hold -128 to 127.
    mi->SetAnimUVInfo(static_cast<signed char>(e.uv[0]), static_cast<signed char>(e.uv[1]),
                      static_cast<signed char>(e.uv[2]));
    CSimpleModelInfo::SetUpdatedUVA(e.index, 0);
    // Most object names are no model-index row's: the quick test first.
    if (ModelStringMayMatch(mi->m_nameHash)) MatchModelString(e.name, mi->m_nameHash, e.index);
}

void ModelInfoApply::Named(uint32_t tag, const formats::ModelInfoNamed& e) {
    // Clothes and accessories share this branch and leave from inside it; other tags go on to the
    // simple-model settings below.
    if (tag == formats::modelinfo::kAccessories || tag == formats::modelinfo::kClothes) {
        const bool cloth = tag == formats::modelinfo::kClothes;
        CClumpModelInfo* mi = cloth ? static_cast<CClumpModelInfo*>(CModelInfo::AddClothModel(e.index, e.name))
                                    : CModelInfo::AddAccessoryModel(e.index, e.name);
        if (mi == nullptr) return;  // reported by the registry
        mi->SetTexDictionary(e.txd, false);
        if (cloth) {
            if (MI_FIRSTCLOTHING == -1) MI_FIRSTCLOTHING = e.index;
            // The last clothing index only rises, while the last accessory index follows the
            // latest entry. Given 510 and then 505, clothing stays at 510 but accessories end at
            // 505. Clothes are also not offered to the name matching.
            if (e.index > MI_LASTCLOTHING) MI_LASTCLOTHING = e.index;
        } else {
            MatchModelString(e.name, mi->m_nameHash, e.index);
            if (MI_FIRSTACCESSORY == -1) MI_FIRSTACCESSORY = e.index;
            MI_LASTACCESSORY = e.index;
        }
        return;
    }
    // Cash, secondary and item models: simple models with fixed settings.
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(e.index, e.name);
    if (mi == nullptr) return;  // reported by the registry
    mi->SetTexDictionary(e.txd, false);
    mi->SetLodDistances(30.0f);
    // Sets all eight bits of the chapter mask, where an Object entry brings its own mask.
    mi->m_chapterMask = 255;
    mi->SetAnimUVInfo(0, 0, 0);
    CSimpleModelInfo::SetUpdatedUVA(e.index, 0);
    mi->m_flags |= 0x400000u;
    MatchModelString(e.name, mi->m_nameHash, e.index);
    // Only items widen the object range; the other tags handled here get the same settings but
    // leave it alone.
    if (tag == formats::modelinfo::kItems) {
        if (MI_FIRSTOBJECT == -1) MI_FIRSTOBJECT = e.index;
        MI_LASTOBJECT = e.index;
    }
}

void ModelInfoApply::Weapon(const formats::ModelInfoWeapon& e) {
    CWeaponModelInfo* mi = CModelInfo::AddWeaponModel(e.index, e.name);
    if (mi == nullptr) return;  // reported by the registry
    mi->SetTexDictionary(e.txd, false);
    mi->SetAnimFile(e.anim);
    mi->SetAnimFile2(e.anim2);
    mi->m_weaponValue = e.value;
    mi->SetMinMax(static_cast<int8_t>(e.minimum), static_cast<int8_t>(e.maximum));
    MatchModelString(e.name, mi->m_nameHash, e.index);
    // These bounds are used beyond loading: LeaveDecal in PhysicalRecords.cpp marks a building
    // only when the projectile's model lies between them, both ends included.
    if (MI_FIRSTWEAPON == -1) MI_FIRSTWEAPON = e.index;
    MI_LASTWEAPON = e.index;
}

void ModelInfoApply::PAnim(const formats::ModelInfoPAnim& e) {
    CPAnimModelInfo* mi = CModelInfo::AddPAnimModel(e.index, e.name);
    if (mi == nullptr) return;  // reported by the registry
    mi->SetAnimDirectory(e.animDirectory);
    mi->SetTexDictionary(e.txd, false);
    // The directory name serves twice, as the animation directory and as the model's animation
    // file.
    mi->SetAnimFile(e.animDirectory);
    mi->SetPedAnimFile(e.pedAnim);
    mi->m_bFirstProp = e.firstProp != 0;
    // Zero stands for no secondary collision model, so the setter is not called for it.
    if (e.secondary != 0) mi->SetSecondaryColModel(static_cast<int>(e.secondary));
    mi->m_bTargetable = e.targetable != 0;
    MatchModelString(e.name, mi->m_nameHash, e.index);
    if (MI_FIRSTPANIM == -1) MI_FIRSTPANIM = e.index;
    MI_LASTPANIM = e.index;
}

void ModelInfoApply::Vehicle(const formats::ModelInfoVehicle& e) {
    CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(e.index, e.name, false);
    if (mi == nullptr) return;  // reported by the registry
    mi->SetTexDictionary(e.txd, false);
    mi->SetAnimFile(e.anim);
    mi->SetAnimFile2(e.anim2);
    mi->m_extraPartRules = e.extraParts;
    // The kind decides how the wheel number is read and which class is stored. A kind that is
    // neither "car" nor "bike" sets no wheels and leaves the class as registration made it.
    if (std::strcmp(e.kind, "car") == 0) {
        mi->SetWheels(static_cast<int16_t>(e.wheel), e.wheelScale);
        mi->m_vehicleClass = 0;
    } else if (std::strcmp(e.kind, "bike") == 0) {
        mi->SetBikeVars(static_cast<int32_t>(e.wheel), e.wheelScale);
        mi->m_vehicleClass = 1;
        if (MI_FIRSTBIKE == -1) MI_FIRSTBIKE = e.index;
        MI_LASTBIKE = e.index;
    }
    MatchModelString(e.name, mi->m_nameHash, e.index);
    mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(e.handling));
    mi->m_vehicleListType = VehicleListEnum::GetType(e.list);
    // The list value has meaning only when the list name was recognised; type -1 leaves the table
    // value untouched.
    if (mi->m_vehicleListType != -1) mi->m_tableValue = static_cast<int16_t>(e.listValue);
    // Vehicles of every kind widen the car range, so bikes fall inside it as well as in their own
    // range.
    if (MI_FIRSTCAR == -1) MI_FIRSTCAR = e.index;
    MI_LASTCAR = e.index;
    // Called after each vehicle, once the range above already takes this one in.
    CheatSpawnVehicle::SetupModelIndices();
}

void ModelInfoApply::Ped(const formats::ModelInfoPed& e) {
    const CBaseModelInfo* existing = CModelInfo::GetModelInfo(e.index);
    // An index already held by a ped is reset and filled again further down. One held by another
    // kind of model is left as it is, since treating it as a ped would misread its fields.
    if (existing != nullptr && existing->m_type != MODELINFO_PED) {
        std::fprintf(stderr, "%s: ped %s at model %d, which holds another kind; skipped\n", m_file, e.name,
                     e.index);
        return;
    }
    // The two marker names set the bounds of the special characters. This has to come before the
    // test below, so that "spfirst" itself already counts as special.
    if (MI_FIRSTSPECIALCHAR == -1 && std::strcmp(e.name, "spfirst") == 0) MI_FIRSTSPECIALCHAR = e.index;
    if (MI_LASTSPECIALCHAR == -1 && std::strcmp(e.name, "splast") == 0) MI_LASTSPECIALCHAR = e.index;
    // There is no upper bound here. With "spfirst" at 400, a ped at 399 is ordinary and those at
    // 400 and 401 are special, but a ped read before "spfirst" is ordinary whatever its index.
    const bool special = MI_FIRSTSPECIALCHAR != -1 && e.index >= MI_FIRSTSPECIALCHAR;
    CPedModelInfo* mi = existing != nullptr ? CModelInfo::ResetPedModel(e.index, e.name, special)
                                            : CModelInfo::AddPedModel(e.index, e.name, special);
    if (mi == nullptr) return;  // reported by the registry
    mi->m_bSpecial = special;
    // Keeps only the low eight bits, so index 300 is stored as 44 and different peds can share a
    // value.
    mi->m_indexByte = static_cast<uint8_t>(e.index);
    // A ped entry has no dictionary field in use here; the dictionary carries the ped's own name.
    mi->SetTexDictionary(e.name, false);
    mi->SetSeasonModel(e.index, e.season);
    mi->SetAnimFile(e.anim[0]);
    mi->SetAnimFile2(e.anim[1]);
    mi->SetAnimFile3(e.anim[2]);
    mi->SetAnimFile4(e.anim[3]);
    mi->SetPedSize(CharacterSizeEnum::GetValue(e.size));
    mi->SetColModel(CTempColModels::ms_colModelPed1, false);
    mi->m_pedType = PedTypeEnum::GetType(e.type);
    mi->m_areaFlag = e.areaFlag != 0 ? 1 : 0;
    mi->m_pStatsProfile = CPedStatsManager::GetPedStatsProfile(e.stats);
    mi->m_uniqueness = mi->m_uniquenessLoaded = static_cast<int16_t>(e.uniqueness);
    mi->m_timeOfLastUse = 0;
    mi->LoadActionTree(e.tree, e.tree2);
    mi->LoadTaskTree(e.task, e.task2);
    mi->SetPedName(e.pedName);
    if (MI_FIRSTPED == -1) MI_FIRSTPED = e.index;
    // The ordinary range stops growing once a first special character is known, so special peds
    // never move its end.
    if (MI_FIRSTSPECIALCHAR == -1) MI_LASTPED = e.index;
    CheatSpawnPed::SetupModelIndices();
    MatchModelString(e.name, mi->m_nameHash, e.index);
}

void ModelInfoApply::Effect(const formats::ModelInfoEffect& e) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(e.index);
    // An effect creates no model of its own, so its model's entry has to be applied first.
    if (mi == nullptr) {
        std::fprintf(stderr, "%s: effect for model %d, which has no description; skipped\n", m_file, e.index);
        return;
    }
    C2dEffect* fx = new C2dEffect;
    if (fx == nullptr) {
        std::fprintf(stderr, "%s: no room for another effect (model %d); skipped\n", m_file, e.index);
        return;
    }
    fx->m_pos = CVector(e.pos[0], e.pos[1], e.pos[2]);
    for (int i = 0; i < 4; ++i) fx->m_colour[i] = static_cast<uint8_t>(e.colour[i]);
    ReadEffectTextures(*fx, e.texture1, e.texture2);
    for (int i = 0; i < 7; ++i) fx->m_lightValues[i] = e.values[i];
    // Stored in file order as the words 0-4; the fourth's bit 2 rules out its bit 1.
    uint32_t flags = e.words[3];
    // Flags 0x7 become 0x5, while 0x3 has no bit 2 and stays as it is.
    if (flags & 0x4) flags &= ~0x2u;
    // The bytes do not follow the order of the words: byte 0 records only whether word 4 is
    // nonzero, bytes 1 and 2 take the low bytes of words 1 and 2, byte 3 takes word 0, and byte 4
    // takes the adjusted word 3.
    fx->m_lightBytes[0] = e.words[4] != 0;
    fx->m_lightBytes[1] = static_cast<uint8_t>(e.words[1]);
    fx->m_lightBytes[2] = static_cast<uint8_t>(e.words[2]);
    fx->m_lightBytes[3] = static_cast<uint8_t>(e.words[0]);
    fx->m_lightBytes[4] = static_cast<uint8_t>(flags);
    // Attached last, when the position, textures and light values are filled in.
    mi->Add2dEffect(fx);
}

void ModelInfoApply::Range(int32_t first, int32_t last) {
    // A first index of -1 means there is no range, so no streaming block is made.
    if (first == -1) return;
    // Both are cut to 16 bits; the count is worked out without overflow.
    const uint32_t count = static_cast<uint32_t>(last) - static_cast<uint32_t>(first) + 1u;
    CStreaming::NewStreamingInfoBlock(static_cast<unsigned short>(first), static_cast<unsigned short>(count));
}
