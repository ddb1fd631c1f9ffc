#include "game/progress/Pickups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/ProgressTables.h"
#include "game/anim/CutsceneMgr.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/hud/HUDInventory.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/detail/ProgressTableText.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GameButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/world/Dummy.h"
#include "game/world/World.h"

CPickup CPickups::aPickUps[CPickups::kNumPickups];
PickupButes CPickups::_defaultButes;

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr float kHandOverRaise = 0.45f;
// A spinning model turns once every 2048 ms.
constexpr float kSpinPerMillisecond = 0.0030566407f;
bool s_bColoursRead = false;

// A uniform integer below n.
int PickupRandomBelow(int n) {
    return static_cast<int>((static_cast<int64_t>(base::Random()) * n) >> 31);
}

}  // namespace

void CPickups::Init() {
    MARROWFEN_TRACE("CPickups::Init");
    IgnoreDistance = false;
    for (CPickup& p : aPickUps) {
        p.Set(CPickup::kInUse, false);
        p.m_nUniqueCounter = 1;
        if (p.m_pObject != nullptr) p.Remove(true);
        p = CPickup();
    }
    for (RespawnRecord& r : _respawnablePickups) r = RespawnRecord{};
    _respawnableWriteOfs = 0;
    for (int i = 0; i < kNumNonRespawnable; ++i) {
        _nonRespawnablePickups[i] = 0xFFFFFFFFu;
        _nonRespawnablePickupStates[i] = false;
    }
    _nonRespawnableWriteOfs = 0;
    CurrentNumClosePickups = 0;
    // The table does not change while the game runs: it is read once.
    if (!s_bColoursRead) {
        s_bColoursRead = true;
        for (CRGBA& c : PickupColours) c = CRGBA{0, 0, 0, 255};
        LoadColours();
    }
    _defaultButes.Reset();
    ms_iNumMaxCapacityMsgPickups = 0;
}

void CPickups::LoadColours() {
    std::string text;
    if (!LoadProgressTableText(formats::kPickupColoursFile, "the pickups keep no colours", text)) return;
    LoadColoursFromText(text.data(), text.size(), formats::kPickupColoursFile);
}

void CPickups::LoadColoursFromText(const char* text, size_t size, const char* file) {
    for (const formats::PickupColourLine& line : formats::ReadPickupColours(text, size, file)) {
        PickupColours[line.pickupClass] = CRGBA{line.rgba[0], line.rgba[1], line.rgba[2], line.rgba[3]};
    }
}

int CPickups::GetNewUniquePickupIndex(int slot) {
    CPickup& p = aPickUps[slot];
    p.m_nUniqueCounter = p.m_nUniqueCounter >= kMaxUniqueCounter ? 1 : static_cast<uint16_t>(p.m_nUniqueCounter + 1);
    p.m_nHandle = static_cast<int>((static_cast<uint32_t>(p.m_nUniqueCounter) << 16) | static_cast<uint32_t>(slot));
    return p.m_nHandle;
}

int CPickups::GetActualPickupIndex(int handle) {
    if (handle == -1) return -1;
    const int slot = handle & 0xFFFF;
    if (slot >= kNumPickups) return -1;
    const CPickup& p = aPickUps[slot];
    if (!p.Has(CPickup::kInUse) || p.m_nUniqueCounter != ((static_cast<uint32_t>(handle) >> 16) & 0xFFFF)) return -1;
    return slot;
}

CPickup* CPickups::Get(int handle) {
    const int slot = GetActualPickupIndex(handle);
    return slot < 0 ? nullptr : &aPickUps[slot];
}

uint32_t CPickups::GenPseudoUId(int model, const CVector& pos) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &pos.x, sizeof x);
    std::memcpy(&y, &pos.y, sizeof y);
    return x + static_cast<uint32_t>(model) * 65536u + y * 10000u;
}

int CPickups::CreatePickup(CVector pos, int model, const PickupButes* butes, bool collectible,
                           unsigned int placementId, unsigned char placementSlot, bool placed) {
    const ObjectButes* objectButes = CPickup::ButesOf(model);
    if (butes == nullptr) {
        butes = objectButes != nullptr && objectButes->m_pPickupButes != nullptr ? objectButes->m_pPickupButes
                                                                                : &_defaultButes;
    }
    int slot = 0;
    while (slot < kNumPickups && aPickUps[slot].Has(CPickup::kInUse)) ++slot;
    if (slot >= kNumPickups) return -1;
    CPickup& p = aPickUps[slot];
    p.m_pButes = butes;
    p.m_nTimer = 0;
    p.Set(CPickup::kRespawns, butes->m_nRespawns != 0);
    p.m_nModel = model;
    p.m_nOwnerScript = -1;
    p.m_nWeaponValue = 0;
    p.m_bPresent = 1;
    p.Set(CPickup::kSettle, !placed && !collectible);
    p.m_fGlowPhase = 0.5f;
    p.m_fGlowStep = 0.05f;
    p.Set(CPickup::kInUse, true);
    p.Set(CPickup::kCollectible, collectible);
    p.Set(CPickup::kPlaced, placed);
    p.Set(CPickup::kModelReferenced, false);
    p.m_nCollectibleIndex = -1;
    p.m_vecPos = pos;
    p.m_vecPos.z += objectButes != nullptr ? objectButes->m_fHeightAboveGround : 0.1f;
    p.m_nPlacementId = placementId;
    p.m_nPlacementSlot = placementSlot;
    p.m_pObject = nullptr;
    p.m_fHeading = static_cast<float>(objectButes != nullptr ? objectButes->m_nHeadingDegrees : 0) * kDegreesToRadians;
    if (butes->m_nExpires != 0 && !collectible) {
        p.m_nTimer = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(butes->m_fLifetime * 1000.0f);
    }
    if (placed && !collectible && p.Has(CPickup::kRespawns)) RestorePickupRespawnState(p);
    return GetNewUniquePickupIndex(slot);
}

int CPickups::GenerateNewOne(CVector pos, int model, bool settle, const PickupButes* butes, CVector* direction,
                             int spreadDegrees) {
    MARROWFEN_TRACE("CPickups::GenerateNewOne", model, pos.z);
    const int handle = CreatePickup(pos, model, butes, false, 0, 0, false);
    CPickup* p = Get(handle);
    if (p == nullptr) return -1;
    p->Set(CPickup::kSettle, settle);
    if (direction != nullptr) {
        const float degrees = std::atan2(-direction->x, direction->y) / kDegreesToRadians;
        const float offset = spreadDegrees > 0 ? static_cast<float>(PickupRandomBelow(spreadDegrees)) -
                                                     static_cast<float>(spreadDegrees) * 0.5f
                                               : 0.0f;
        p->m_fHeading = (degrees + offset) * kDegreesToRadians;
    }
    return handle;
}

int CPickups::GenerateNewOneFromPlacementTool(unsigned int placementId, CVector pos, int model,
                                              const PickupButes* butes) {
    MARROWFEN_TRACE("CPickups::GenerateNewOneFromPlacementTool", model);
    return CreatePickup(pos, model, butes, false, placementId, 0, true);
}

int CPickups::GenerateCollectible(short collectibleIndex, unsigned int placementId, unsigned char placementSlot,
                                  const CVector& pos, int model) {
    const int handle = CreatePickup(pos, model, nullptr, true, placementId, placementSlot, false);
    CPickup* p = Get(handle);
    if (p == nullptr) return -1;
    p->m_nCollectibleIndex = collectibleIndex;
    // The object is built at once and streams with its placement file.
    if (p->UpdatePickupObject()) {
        p->m_pObject->m_nPlacementId = placementId;
        if (placementSlot != 0xFF) CIplStore::IncludeEntity(placementSlot, p->m_pObject);
    }
    return handle;
}

int CPickups::GenerateNewOneAsCollectible(unsigned short collectibleIndex, CDummyObject* placeholder) {
    if (placeholder == nullptr) return -1;
    return GenerateCollectible(static_cast<short>(collectibleIndex), placeholder->m_nPlacementId,
                               placeholder->m_nIplIndex, placeholder->GetPosition(), placeholder->m_nModelIndex);
}

int CPickups::GenerateNewOne(CPed* ped, int model, const PickupButes* butes) {
    if (ped == nullptr) return -1;
    const int handle =
        CreatePickup(ped->GetPosition() + CVector(0.0f, 0.0f, kHandOverRaise), model, butes, false, 0, 0, false);
    CPickup* p = Get(handle);
    if (p == nullptr) return -1;
    ped->AddDroppedPickup(handle);
    p->Set(CPickup::kRespawns, false);
    p->Set(CPickup::kSettle, false);
    return handle;
}

bool CPickups::CanBeDropped(CPed* ped, int model, const ObjectButes* butes) {
    for (int never : {MI_SUPERSLINGSHOT, MI_WEAPON_SLINGSHOT, MI_WEAPON_BROCKET, MI_MARBLE, MI_POTATOE,
                      MI_SUPERMARBLE}) {
        if (never != -1 && model == never) return false;
    }
    if (ped == nullptr) return false;
    if (ped->m_nDropsAnyWeapon != 0) return true;
    if (butes == nullptr || butes->m_nItemKind != PickupClassEnum::Weapon) return true;
    return ped->IsWeaponUnlocked(model);
}

void CPickups::GenerateDeadPedPickups(CPed* ped) {
    if (ped == nullptr) return;
    MARROWFEN_TRACE("CPickups::GenerateDeadPedPickups");
    const float raise = ped->m_nModelIndex != -1 && ped->m_nModelIndex == MI_RATPED ? 0.0f : kHandOverRaise;
    int models[2];
    int count = 0;
    if (ped->GetStat(0) != -1 && PickupRandomBelow(100) < ped->GetStat(1)) models[count++] = ped->GetStat(0);
    const MiscGameButes* misc = MiscGameButes::s_pMiscGameButes;
    const float dropChance = misc != nullptr ? misc->m_fDeadPedWeaponDropChance : 1.0f;
    if (ped->m_pWeaponInventory != nullptr && CGeneral::GetRandomNumberInRange(0.0f, 1.0f) < dropChance) {
        CWeaponInventory& inventory = *ped->m_pWeaponInventory;
        for (int i = 0; i < inventory.Size(); ++i) {
            const cWeaponInventoryItem* item = inventory.Get(i);
            if (item == nullptr) continue;
            const int model = item->GetModel();
            const ObjectButes* butes = CPickup::ButesOf(model);
            if (butes == nullptr || butes->m_nDroppableByDeadPeds == 0) continue;
            if (butes->m_nItemKind != PickupClassEnum::Weapon && butes->m_nItemKind != PickupClassEnum::Ammo) continue;
            if (!CanBeDropped(ped, model, butes)) continue;
            models[count++] = model;
            break;
        }
    }
    if (count == 0) return;
    CVector places[2] = {ped->GetPosition(), ped->GetPosition()};
    if (count == 2) {
        const float heading = ped->GetHeading();
        const CVector forward(-std::sin(heading), std::cos(heading), 0.0f);
        places[0] = ped->GetPosition() - forward * 0.5f;
        places[1] = ped->GetPosition() + forward * 0.5f;
        for (CVector& at : places) {
            CColPoint hit;
            if (ped->ProcessSweptSphereCheckBuildings(at + CVector(0.0f, 0.0f, 1.0f), at - CVector(0.0f, 0.0f, 1.0f),
                                                      0.05f, hit)) {
                at.z = hit.m_point.z;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const int handle = CreatePickup(places[i] + CVector(0.0f, 0.0f, raise), models[i], nullptr, false, 0, 0, false);
        CPickup* p = Get(handle);
        if (p == nullptr) continue;
        ped->AddDroppedPickup(handle);
        p->Set(CPickup::kRespawns, false);
        p->Set(CPickup::kSettle, false);
    }
}

void CPickups::ResettlePickup(int handle) {
    if (CPickup* p = Get(handle)) p->Set(CPickup::kSettle, true);
}

void CPickups::RemovePickup(int handle, bool deleteObject) {
    MARROWFEN_TRACE("CPickups::RemovePickup");
    if (CPickup* p = Get(handle)) p->Remove(deleteObject);
}

void CPickups::RemoveAllPickups() {
    MARROWFEN_TRACE("CPickups::RemoveAllPickups");
    for (CPickup& p : aPickUps) {
        if (p.Has(CPickup::kInUse) && (p.m_pButes == nullptr || p.m_pButes->m_nRemovedByRemoveAll != 0)) p.Remove(true);
    }
}

void CPickups::RemoveAllPickupsOfType(int model) {
    for (CPickup& p : aPickUps) {
        if (p.Has(CPickup::kInUse) && p.m_nModel == model) p.Remove(true);
    }
}

void CPickups::Update() {
    MARROWFEN_TRACE("CPickups::Update");
    CPed* player = FindPlayerPed();
    const CVector playerPos = player != nullptr ? player->GetPosition() : FindPlayerCoors();
    constexpr float kRange2 = kObjectRange * kObjectRange;
    for (CPickup& p : aPickUps) {
        if (!p.Has(CPickup::kInUse)) continue;
        // Most lie far off with nothing to drop: passed over here, without
        // the call (a settling one may still want its marker).
        if ((p.m_nFlags & CPickup::kSettle) == 0 && (p.m_pObject == nullptr || p.Has(CPickup::kCollectible)) &&
            CPickup::DistanceSq2D(playerPos, p.m_vecPos) > kRange2) {
            continue;
        }
        p.Update(player, playerPos);
    }
}

void CPickups::GetPickupsInRadius(const CVector& centre, float radius, bool sort) {
    MARROWFEN_TRACE("CPickups::GetPickupsInRadius", centre, radius, sort);
    CurrentNumClosePickups = 0;
    // InRange(centre, radius, true), the distance (which most fail) first.
    const float r2 = radius * radius;
    for (int i = 0; i < kNumPickups && CurrentNumClosePickups < kMaxClosePickups; ++i) {
        const CPickup& p = aPickUps[i];
        if (CPickup::DistanceSq2D(centre, p.m_vecPos) <= r2 && std::fabs(centre.z - p.m_vecPos.z) <= 2.0f &&
            p.Has(CPickup::kInUse) && p.m_bPresent) {
            ClosestPickups[CurrentNumClosePickups++] = i;
        }
    }
    if (!sort) return;
    std::stable_sort(ClosestPickups, ClosestPickups + CurrentNumClosePickups, [&](int a, int b) {
        return CPickup::DistanceSq2D(aPickUps[a].m_vecPos, centre) <
               CPickup::DistanceSq2D(aPickUps[b].m_vecPos, centre);
    });
}

CPickup* CPickups::FindPickUpForThisObject(const CObject* object) {
    if (object == nullptr) return nullptr;
    for (CPickup& p : aPickUps) {
        if (p.Has(CPickup::kInUse) && p.m_pObject == object) return &p;
    }
    return nullptr;
}

void CPickups::DoPickUpEffects(CEntity* entity) {
    MARROWFEN_TRACE("CPickups::DoPickUpEffects");
    CPickup* p = FindPickUpForThisObject(static_cast<const CObject*>(entity));
    if (p == nullptr || p->m_pObject == nullptr) return;
    p->UpdatePosition();
    CObject& object = *p->m_pObject;
    const ObjectButes* butes = p->Butes();
    const int glow = butes != nullptr ? butes->m_nGlowMode : 2;
    const bool effect = glow == 1 || glow == 3;
    const bool tint = glow == 2 || glow == 3;
    if (effect || tint) {
        p->m_fGlowPhase += p->m_fGlowStep;
        if (p->m_fGlowPhase >= 1.0f) {
            p->m_fGlowPhase = 1.0f;
            p->m_fGlowStep = -0.05f;
        } else if (p->m_fGlowPhase <= 0.0f) {
            p->m_fGlowPhase = 0.0f;
            p->m_fGlowStep = 0.05f;
        }
    }
    if (effect && !CCutsceneMgr::IsRunning()) {
        if (p->GetEffectContainerPtr() == nullptr) EffectManager::CreateEffect(GlobalEffects::PropEffect, p, false);
        CVector toCamera = CameraService().Position() - object.GetPosition();
        const float length = toCamera.Magnitude();
        if (length > 0.0f) toCamera = toCamera * (1.0f / length);
        CMatrix place = *object.GetMatrix();
        place.pos = object.GetPosition() + toCamera * (butes != nullptr ? butes->m_fGlowOffset : 0.5f);
        p->SetMatrix(place, false);
    }
    if (tint) {
        const float grey = (0.75f + p->m_fGlowPhase) * 0.5f;
        object.m_lightColour[0] = object.m_lightColour[1] = object.m_lightColour[2] = grey;
        object.m_nObjectFlags = static_cast<uint8_t>(object.m_nObjectFlags | OBJECT_OWN_LIGHT_COLOUR);
    }
    float heading = p->m_fHeading;
    if (butes != nullptr && butes->m_nSpins != 0) {
        heading += static_cast<float>(CTimer::m_snTimeInMilliseconds % 2048u) * kSpinPerMillisecond;
    }
    const float tiltX = butes != nullptr ? static_cast<float>(butes->m_nTiltX) * kDegreesToRadians : 0.0f;
    const float tiltY = butes != nullptr ? static_cast<float>(butes->m_nTiltY) * kDegreesToRadians : 0.0f;
    const CVector position = object.GetPosition();
    CMatrix& m = *object.GetMatrix();
    m.SetRotate(Vector3(tiltX, tiltY, heading));
    m.pos = position;
    if (butes != nullptr && butes->m_fDisplayScale != 1.0f) m.Scale(butes->m_fDisplayScale);
}

void CPickups::SetPickupPickedUp(const CPickup& pickup) {
    _nonRespawnablePickups[_nonRespawnableWriteOfs] = GenPseudoUId(pickup.m_nModel, pickup.m_vecPos);
    _nonRespawnablePickupStates[_nonRespawnableWriteOfs] = true;
    _nonRespawnableWriteOfs = (_nonRespawnableWriteOfs + 1) % kNumNonRespawnable;
}

bool CPickups::GetPickupPickedUp(int model, const CVector& pos) {
    const uint32_t id = GenPseudoUId(model, pos);
    for (int i = 0; i < kNumNonRespawnable; ++i) {
        if (_nonRespawnablePickups[i] == id && _nonRespawnablePickupStates[i]) return true;
    }
    return false;
}

void CPickups::SavePickupRespawnState(const CPickup& pickup) {
    const uint32_t id = GenPseudoUId(pickup.m_nModel, pickup.m_vecPos);
    for (RespawnRecord& r : _respawnablePickups) {
        if (r.id == 0xFFFFFFFFu) break;
        if (r.id == id) {
            r.time = pickup.m_nTimer;
            return;
        }
    }
    _respawnablePickups[_respawnableWriteOfs] = RespawnRecord{id, pickup.m_nTimer};
    _respawnableWriteOfs = (_respawnableWriteOfs + 1) % kNumRespawnable;
}

bool CPickups::RestorePickupRespawnState(CPickup& pickup) {
    const uint32_t id = GenPseudoUId(pickup.m_nModel, pickup.m_vecPos);
    for (const RespawnRecord& r : _respawnablePickups) {
        if (r.id == 0xFFFFFFFFu) return false;
        if (r.id == id) {
            pickup.m_bPresent = 0;
            pickup.m_nTimer = r.time;
            return true;
        }
    }
    return false;
}

void CPickups::MaxCapacityMsgTriggerShow(CPickup* pickup) {
    if (MaxCapacityMsgWasShown(pickup)) return;
    MaxCapacityMsgSetShown(pickup);
    HUDInventory::RegisterMaxCapacityMessage(pickup->m_nModel);
}

void CPickups::MaxCapacityMsgSetShown(CPickup* pickup) {
    if (ms_iNumMaxCapacityMsgPickups < kMaxCapacityMsgs) ms_aMaxCapacityMsgPickups[ms_iNumMaxCapacityMsgPickups++] = pickup;
}

bool CPickups::MaxCapacityMsgWasShown(const CPickup* pickup) {
    if (ms_iNumMaxCapacityMsgPickups >= kMaxCapacityMsgs) return true;
    return std::find(ms_aMaxCapacityMsgPickups, ms_aMaxCapacityMsgPickups + ms_iNumMaxCapacityMsgPickups, pickup) !=
           ms_aMaxCapacityMsgPickups + ms_iNumMaxCapacityMsgPickups;
}

void CPickups::MaxCapacityMsgReset(CPickup* pickup) {
    for (int i = 0; i < ms_iNumMaxCapacityMsgPickups; ++i) {
        if (ms_aMaxCapacityMsgPickups[i] == pickup) {
            ms_aMaxCapacityMsgPickups[i] = ms_aMaxCapacityMsgPickups[--ms_iNumMaxCapacityMsgPickups];
            ms_aMaxCapacityMsgPickups[ms_iNumMaxCapacityMsgPickups] = nullptr;
            return;
        }
    }
}
