/*
 * Runs one pickup through its life: waiting, shown as a world object, taken or expired, and then
 * respawning or giving up its slot. Update decides by the player's distance whether the object
 * should exist, has UpdatePickupObject build it over as many frames as streaming needs, and calls
 * Pickup on touch. Pickup hands the contents to the taker and, like expiry and Remove, ends in
 * GetRidOfObjects, which undoes what was built. The flags and m_nTimer carry the state between
 * calls.
 */
#include "game/progress/Pickup.h"

#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/ProgressTables.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectManager.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/Pickups.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/World.h"

namespace {

// The front-end sounds of taking, by what was taken.
enum PickupSound { kSoundNone = 0, kSoundSpecial = 5, kSoundWeapon = 6, kSoundMission = 8, kSoundSpecialItem = 9,
                   kSoundGift = 10, kSoundHealth = 11 };

constexpr float kSettleRadius = 0.03f;
// The drop for each call of UpdatePosition, whatever the frame time.
constexpr float kSettleStep = 0.12f;
constexpr int kHealthPickupsStat = 40;

// A model with no streaming record is never streamed: what is there stays.
bool PickupModelReady(int model) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info == nullptr || info->IsLoaded();
}

}  // namespace

int PickupClassEnum::GetType(const char* name) { return formats::PickupClassOfName(name); }

const ObjectButes* CPickup::Butes() const { return CModelInfo::Butes(m_nModel); }

const ObjectButes* CPickup::ButesOf(int model) {
    // Unlike Butes, this runs InitHidden on the model's butes before handing them out.
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes != nullptr) butes->InitHidden();
    return butes;
}

// The butes may name another model to show in the world. If that name isn't found, the pickup's
// own model is shown.
int CPickup::DisplayModel() const {
    const ObjectButes* butes = Butes();
    if (butes != nullptr && butes->m_sDisplayModelName.GetString() != nullptr) {
        int index = -1;
        if (CModelInfo::GetModelInfo(butes->m_sDisplayModelName.GetString(), &index) != nullptr && index >= 0) {
            return index;
        }
    }
    return m_nModel;
}

bool CPickup::InRange(const CVector& point, float radius, bool checkHeight) const {
    // The height test allows 2 units up or down, which keeps a pickup on another floor from being
    // taken. The distance itself is measured flat and compared squared.
    if (checkHeight && std::fabs(point.z - m_vecPos.z) > 2.0f) return false;
    return DistanceSq2D(point, m_vecPos) <= radius * radius;
}

void CPickup::Update(CPed* player, const CVector& playerPos) {
    if (Has(kSettle) && (m_nModel == MI_WEAPON_TPROLL || m_nModel == MI_WEAPON_POOBAG)) {
        C3dMarkers::AddMarkerHack(m_vecPos, m_nModel, this);
    }
    const float d2 = DistanceSq2D(playerPos, m_vecPos);
    if (d2 > CPickups::kObjectRange * CPickups::kObjectRange) {
        // Far pickups keep their slot but no world object; it is built again
        // when the player comes back.
        if (!Has(kCollectible) && m_pObject != nullptr) GetRidOfObjects(true, false);
        return;
    }
    const ObjectButes* butes = Butes();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_bPresent) {
        // m_nTimer has two meanings: while the pickup is present it is the time it expires, and
        // while absent the time it may come back. Expiry is only looked at within object range, so
        // a far pickup expires once the player is near again.
        if (!Has(kCollectible) && m_pButes != nullptr && m_pButes->m_nExpires != 0 && now > m_nTimer) {
            const bool mayVanishOnScreen = butes == nullptr || butes->m_nMayVanishOnScreen != 0;
            // A pickup that may not vanish on screen outlives its time until its object is off
            // screen or gone.
            if (mayVanishOnScreen || m_pObject == nullptr || !m_pObject->GetIsOnScreen()) {
                GetRidOfObjects(true, true);
                return;
            }
        }
        // Without a finished object the pickup can't be taken yet. Past this line m_pObject is not
        // null.
        if (!UpdatePickupObject()) return;
        m_pObject->CheckSoundBank();
        const bool byTouch = butes != nullptr && butes->m_nCollectedByTouch != 0;
        if (!Has(kSettle) && player != nullptr && player->m_nTakesPickups != 0 && byTouch && player->m_fHealth > 0.0f &&
            InRange(playerPos, 1.0f, true)) {
            // Taking it may delete the object and free the slot, so nothing of the pickup is used
            // afterwards.
            Pickup(player, true);
        } else {
            CPickups::MaxCapacityMsgReset(this);
        }
        return;
    }
    // The player must be more than 10 units away (100 squared), so that it doesn't reappear in
    // front of him, yet within object range, as farther pickups returned above. IgnoreDistance
    // lifts only the first limit.
    if (Has(kRespawns) && now > m_nTimer && (d2 > 100.0f || CPickups::IgnoreDistance)) {
        m_bPresent = 1;
        if (m_pButes != nullptr && m_pButes->m_nExpires != 0) {
            m_nTimer = now + static_cast<uint32_t>(m_pButes->m_fLifetime * 1000.0f);
        }
    }
}

// Returns true only when the object exists and has its visual. It can stop halfway, with the
// object in the world but the model still loading, and goes on from there at the next call.
bool CPickup::UpdatePickupObject() {
    if (m_pObject != nullptr && m_pObject->m_pQvlObject != nullptr) return true;
    const int display = DisplayModel();
    if (m_pObject == nullptr) {
        auto* object = new CObject(display, false);
        // A full object pool leaves the pickup without one until next frame.
        if (object == nullptr) return false;
        object->m_nObjectKind = OBJECT_KIND_MISSION;
        object->m_nObjectFlags = static_cast<uint8_t>(object->m_nObjectFlags | OBJECT_PICKUP);
        object->m_nObjectFlags = static_cast<uint8_t>(object->m_nObjectFlags & ~OBJECT_OWN_LIGHT_COLOUR);
        object->SetFlag(EF_HAS_PRE_RENDER, true);
        object->SetPosition(m_vecPos);
        CWorld::Add(object);
        m_pObject = object;
        // Cleared to null should the world delete the object (a world clear
        // takes every mission object); it is built again then.
        object->RegisterReference(reinterpret_cast<CEntity**>(&m_pObject));
    }
    if (m_pObject->m_pQvlObject == nullptr) {
        // A weapon needs its own model loaded as well as the one displayed. Whichever is missing
        // is asked for, and the next call tries again.
        if (!PickupModelReady(display) || (IsWeaponModel(m_nModel) && !PickupModelReady(m_nModel))) {
            if (!PickupModelReady(display)) CStreaming::RequestModel(display, 4);
            if (IsWeaponModel(m_nModel) && !PickupModelReady(m_nModel)) CStreaming::RequestModel(m_nModel, 4);
            return false;
        }
        // The flag keeps references in pairs with GetRidOfObjects. If the world deletes the object
        // the flag stays set, so building it again takes no second reference.
        if (!Has(kModelReferenced)) {
            if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(display)) mi->AddRef();
            if (IsWeaponModel(m_nModel) && m_nModel != display) {
                if (CBaseModelInfo* weapon = CModelInfo::GetModelInfo(m_nModel)) weapon->AddRef();
            }
            Set(kModelReferenced, true);
        }
        m_pObject->CreateQvlObject(false, false);
        m_pObject->SetHeading(m_fHeading);
        m_pObject->UpdateMatrix();
    }
    return true;
}

void CPickup::UpdatePosition() {
    if (!Has(kSettle)) return;
    const ObjectButes* butes = Butes();
    const float height = butes != nullptr ? butes->m_fHeightAboveGround : 0.1f;
    // The sweep reaches one step plus the resting height below. With a height of 0.1 it covers
    // 0.22, and ground hit at 5.0 leaves the pickup resting at 5.1.
    const CVector below = m_vecPos - CVector(0.0f, 0.0f, kSettleStep + height);
    CColPoint hit;
    CEntity* hitEntity = nullptr;
    if (CWorld::ProcessSweptSphere(m_vecPos, below, kSettleRadius, hit, hitEntity, 9, 15, true)) {
        Set(kSettle, false);
        m_vecPos.z = hit.m_point.z + height;
        if (butes != nullptr && butes->m_sDropSoundName.GetString() != nullptr && gpScreamer != nullptr) {
            gpScreamer->PlaySound(cSfxAudioManager::GetSfxID(butes->m_sDropSoundName.GetString()), &m_vecPos,
                                  butes->m_nDropSoundVolumeTable, false);
        }
    } else if (CGameState::currArea == 0 && m_vecPos.z <= 0.0f && butes != nullptr && butes->m_nCollectedByTouch != 0) {
        // With no ground hit in area 0, a touch pickup at or below height 0 is treated as fallen
        // into water: it stops at the surface with a splash.
        Set(kSettle, false);
        m_vecPos.z = 0.0f;
        CProjectileInfo::SplashProjectileInLiquid(m_vecPos, 1);
    } else {
        m_vecPos.z -= kSettleStep;
    }
    if (m_pObject != nullptr) m_pObject->SetPosition(m_vecPos);
}

// Gives the contents to the taker. Each false return comes before GetRidOfObjects, so a refused
// pickup stays in the world for another try.
bool CPickup::Pickup(CPed* taker, bool playSound) {
    if (taker == nullptr) return false;
    MARROWFEN_TRACE("CPickup::Pickup", m_nModel);
    const ObjectButes* butes = Butes();
    const bool player = taker->IsPlayer();
    const int amount = m_pButes != nullptr ? m_pButes->m_nAmount : 1;
    const int capacity = butes != nullptr ? butes->m_nMaxCarried : 10;
    CWeaponInventory* inventory = taker->m_pWeaponInventory;
    // Lets a case refuse in one statement; only the player is shown the message.
    const auto notice = [&] {
        if (player) CPickups::MaxCapacityMsgTriggerShow(this);
        return false;
    };
    int sound = kSoundNone;
    switch (butes != nullptr ? butes->m_nItemKind : 0) {
        case PickupClassEnum::Weapon: {
            // A weapon of category 0 goes into no inventory here: it is simply used up, without a
            // front-end sound.
            if (butes != nullptr && butes->m_nInventoryCategory == 0) {
                if (player) SpeechManager::PlayPickupWeapon(m_nModel);
                break;
            }
            if (inventory == nullptr) return false;
            bool added = false;
            // A weapon already carried isn't added again, but its ammunition may still be. The two
            // slingshots are refused outright when already carried.
            if (inventory->FindGetCount(m_nModel) <= 0) {
                inventory->Add(m_nModel, 1, player, false);
                added = true;
            } else if (m_nModel == MI_WEAPON_SLINGSHOT || m_nModel == MI_SUPERSLINGSHOT) {
                return notice();
            }
            bool ammoAdded = false;
            const int ammo = butes != nullptr ? butes->m_nWeaponModel : -1;
            // The weapon itself counts as one of the amount, so an amount of 6 brings 5 rounds,
            // also when the weapon was already carried.
            if (amount > 1 && ammo > 0) {
                const ObjectButes* ammoButes = CModelInfo::Butes(ammo);
                const int ammoCapacity = ammoButes != nullptr ? ammoButes->m_nMaxCarried : 10;
                if (inventory->FindGetCount(ammo) < ammoCapacity) {
                    inventory->Add(ammo, amount - 1, player && !added, false);
                    ammoAdded = true;
                } else if (player) {
                    CPickups::MaxCapacityMsgTriggerShow(this);
                }
            }
            // Nothing was of use to the taker, so the pickup stays.
            if (!added && !ammoAdded) return false;
            sound = kSoundWeapon;
            break;
        }
        case PickupClassEnum::Ammo:
            if (inventory == nullptr) return false;
            if (inventory->FindGetCount(m_nModel) >= capacity) return notice();
            inventory->Add(m_nModel, amount, player, false);
            sound = kSoundWeapon;
            break;
        case PickupClassEnum::MissionItem:
        case PickupClassEnum::Gift:
        case PickupClassEnum::SpecialItem: {
            // Apart from the player, only peds with m_nCreatedBy of 2 may take these. For them the
            // item just disappears from the world, with no count or collectible changed.
            if (!player && taker->m_nCreatedBy != 2) return false;
            if (player) {
                // Comes before the collectible is marked, so one refused for lack of room stays
                // uncollected.
                if (HudService().ItemCount(m_nModel) >= capacity) return notice();
                if (Has(kCollectible) && m_nCollectibleIndex >= 0) {
                    g_CollectiblesMgr.SetCollected(m_nCollectibleIndex, true);
                    g_CollectiblesMgr.ShowCollectedMessage(m_nCollectibleIndex);
                }
                HudService().AddItem(m_nModel, 1, true, false);
            }
            const int kind = butes->m_nItemKind;
            sound = kind == PickupClassEnum::MissionItem ? kSoundMission
                    : kind == PickupClassEnum::Gift      ? kSoundGift
                                                         : kSoundSpecialItem;
            break;
        }
        case PickupClassEnum::HealthUp:
            if (taker->m_fHealth >= taker->m_fMaxHealth) return false;
            taker->IncreaseHealth(static_cast<float>(amount));
            if (player) {
                CWorld::Player.RefreshPhysicalState();
                CStats::AddToInt(kHealthPickupsStat, 1);
                HudService().RegisterInventoryChange(m_nModel, 0, 1, false);
            }
            sound = kSoundHealth;
            break;
        case PickupClassEnum::SpecialUp:
            sound = kSoundSpecial;
            break;
        case PickupClassEnum::SpeedUp:
            if (taker->m_fSpecialCharge >= taker->GetSpecialMax()) return false;
            taker->IncreaseSpecial(static_cast<float>(amount), false);
            sound = kSoundSpecial;
            break;
        default:
            break;
    }
    if (playSound && player && sound != kSoundNone && gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(sound, 1);
    // Remembers for good that a placed pickup is gone. Collectibles are left out because their
    // manager records them, and respawning ones because they return by timer. It is done before
    // the release below can clear the slot's in-use flag.
    if (Has(kPlaced) && !Has(kCollectible) && !Has(kRespawns) &&
        (m_pButes == nullptr || m_pButes->m_nReappearsOnReload == 0)) {
        CPickups::SetPickupPickedUp(*this);
    }
    GetRidOfObjects(true, true);
    return true;
}

// Undoes UpdatePickupObject and can be called at any stage of it, since each part is released only
// if it is held. Without startRespawn the presence, timer and slot stay as they were, so the
// object can be built again.
void CPickup::GetRidOfObjects(bool deleteObject, bool startRespawn) {
    if (Has(kModelReferenced)) {
        const int display = DisplayModel();
        if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(display)) mi->RemoveRef();
        if (IsWeaponModel(m_nModel) && m_nModel != display) {
            if (CBaseModelInfo* weapon = CModelInfo::GetModelInfo(m_nModel)) weapon->RemoveRef();
        }
        Set(kModelReferenced, false);
    }
    if (CObject* object = m_pObject) {
        // The registered reference points at m_pObject, so it is withdrawn before the pointer is
        // cleared and the object deleted.
        object->CleanUpOldReference(reinterpret_cast<CEntity**>(&m_pObject));
        m_pObject = nullptr;
        // Otherwise the object stays in the world and the pickup merely lets go of it.
        if (deleteObject) {
            CWorld::Remove(object);
            object->DeleteQvlObject();
            delete object;
        }
    }
    KillEffect();
    CPickups::MaxCapacityMsgReset(this);
    if (!startRespawn) return;
    if (Has(kRespawns) && !Has(kCollectible)) {
        m_bPresent = 0;
        // The delay is in seconds and the timer in milliseconds, so the default of 30 comes back
        // after 30,000.
        const float delay = m_pButes != nullptr ? m_pButes->m_fRespawnDelay : 30.0f;
        m_nTimer = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(delay * 1000.0f);
    } else {
        // Collectibles and pickups that don't respawn give up their slot here.
        Set(kInUse, false);
    }
}

void CPickup::Remove(bool deleteObject) {
    // Only a placed pickup still waiting to come back has a respawn time worth keeping. It is
    // saved first, while the slot is still marked in use.
    if (Has(kPlaced) && Has(kInUse) && !m_bPresent && Has(kRespawns) && !Has(kCollectible)) {
        CPickups::SavePickupRespawnState(*this);
    }
    GetRidOfObjects(deleteObject, false);
    Set(kInUse, false);
}
