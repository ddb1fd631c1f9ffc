#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"

#include <cmath>
#include <new>

#include "base/Maths.h"
#include "engine/actiontree/ClassId.h"
#include "base/Trace.h"
#include "game/peds/PedType.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/AccessoryManager.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

#include "base/Random.h"
#include "base/Timer.h"
#include "game/areas/TriggerManager.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/FloorMotionDriver.h"
#include "game/anim/MotionController.h"
#include "game/anim/ReachDriver.h"
#include "game/core/AiPaths.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/PickupPlacement.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/peds/SpawnerTypes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponAccessoryManager.h"
#include "game/weapons/WeaponInventory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/visuals/Weather.h"

namespace {

// A companion from its pool, built in place; null when the pool set is not
// up or the pool is full.
template <typename T, typename U>
T* TakePedCompanion(CPool<T, U>* pool) {
    if (pool == nullptr) return nullptr;
    void* slot = pool->New();
    return slot != nullptr ? ::new (slot) T : nullptr;
}

template <typename T, typename U>
void ReturnPedCompanion(CPool<T, U>* pool, T*& companion) {
    if (companion == nullptr) return;
    companion->~T();
    pool->Delete(companion);
    companion = nullptr;
}

// A motion driver from its pool with the ped's own reference on it, so
// that a group letting go of it never deletes one the ped still holds.
template <typename T>
T* TakeMotionDriver() {
    T* driver = new T;
    if (driver != nullptr) driver->AddRef();
    return driver;
}

// The ped's reference given back; the driver goes once no group holds it.
template <typename T>
void ReleaseMotionDriver(T*& driver) {
    if (driver != nullptr) driver->Release();
    driver = nullptr;
}

constexpr float kFloorDriverBlendOut = 0.25f;  // s

// The stats that hand out weapons: the weapon always carried (a model, -1
// none), the chance in a hundred of a random one, and the stat that keeps
// the umbrella away when above 0.
constexpr int kStatGivenWeapon = 40;
constexpr int kStatRandomWeaponChance = 44;
constexpr int kStatUmbrellaGate = 14;

constexpr float kPedMass = 70.0f;
constexpr float kPedTurnMass = 100.0f;
constexpr float kPedElasticity = 0.05f;

}  // namespace

short CPed::GetCPed() {
    static const short id = g_FakeRTTI_ID++;
    return id;
}

CPed::CPed() : CPed(static_cast<unsigned int>(-1), 0) {}

CPed::CPed(unsigned int modelIndex, uint8_t createdBy) {
    SetType(ENTITY_TYPE_PED);
    m_PedFlags.Clear();
    m_nCreatedBy = createdBy;
    // References the ped takes on itself while being made are not registered.
    RefPtrIgnore::s_pIgnoreSelfReference = this;
    for (float& r : m_aCollisionRadii) r = CTempColModels::ms_PedSphereRadius;

    // Each companion is tried even when an earlier one could not be had.
    m_pWeaponInventory = new (std::nothrow) CWeaponInventory;
    m_pEffectKeeper = CPools::ms_pEntityEffectKeeperPool != nullptr ? new EntityEffectKeeper : nullptr;
    m_pPedActionTree = TakePedCompanion(CPools::ms_pPedActionTreePool);
    if (CPools::ms_pTargetingSystemPool != nullptr) {
        if (void* slot = CPools::ms_pTargetingSystemPool->New()) m_pTargetingSystem = ::new (slot) TargetingSystem(this);
    }
    m_pWeapon = new (std::nothrow) CWeapon;
    m_pWeaponAccessoryContainer = TakePedCompanion(CPools::ms_pWeaponAccessoryContainerPool);
    if (m_pWeaponAccessoryContainer != nullptr) {
        m_pWeaponAccessoryContainer->SetLegacyWeapon(m_pWeapon);
        m_pWeaponAccessoryContainer->SetPed(this);
    }
    m_pAccessoryContainer = new CAccessoryContainer;
    m_pAttitudeSet = TakePedCompanion(CPools::ms_pAttitudeSetPool);
    m_pMotionController = TakePedCompanion(CPools::ms_pMotionControllerPool);
    m_pFloorMotionDriver = TakeMotionDriver<FloorMotionDriver>();
    if (m_pFloorMotionDriver != nullptr) m_pFloorMotionDriver->SetBlendOutTime(kFloorDriverBlendOut);
    for (ReachDriver*& driver : m_apReachDrivers) driver = TakeMotionDriver<ReachDriver>();
    if (m_pWeaponInventory != nullptr) m_pWeaponInventory->m_pPed = this;

    m_vecLastGroundedPosition = UNINITIALISED_POSITION;
    m_pAnimInstance = &m_animObject;
    m_animObject.m_nFlags |= AM_RenObj::kKeepVisSphere;
    const bool hasModel = modelIndex != static_cast<unsigned int>(-1);
    if (hasModel) {
        if (const CPedModelInfo* info = pedcategory::PedModelInfoOf(static_cast<int>(modelIndex))) {
            m_nPedType = info->m_pedType;
        }
    }
    m_fMass = kPedMass;
    m_fTurnMass = kPedTurnMass;
    m_fAirResistance = 0.4f / kPedMass;
    m_fElasticity = kPedElasticity;

    if (hasModel)
        SetModelIndex(modelIndex, true);
    else
        InitActionTree();
    m_PedSocial.Init(this);
    if (hasModel && modelIndex == static_cast<unsigned int>(MI_RATPED)) m_bIsRat = true;

    const int slot = GetPoolIndex();
    m_nUniqueId = slot >= 0 ? static_cast<uint32_t>(slot) : 0u;
    Clear();
    if (m_pEffectKeeper != nullptr) m_pEffectKeeper->m_pOwner = this;
    if (hasModel) g_AccessoryManager.AddAccessoriesToEntity(this);
    if (hasModel) g_WeaponAccessoryManager.AddWeaponAccessoriesToEntity(this, m_pWeaponAccessoryContainer);
    CPopulation::OnPedCreation(m_nModelIndex, IsAmbient());
    if (IsRegisteredAsPlayersGirlfriend()) SetAttitudeTo(PedTypeEnum::PLAYER1, AttitudeEnum::Adore);
    RefPtrIgnore::s_pIgnoreSelfReference = nullptr;
}

void CPed::RemoveBlip() {
    // Under each kind of blip the ped may have been shown as.
    if (const int slot = GetPoolIndex(); slot >= 0) {
        for (int kind : {2, 13, 6}) HudService().ClearBlipForEntity(kind, slot);
    }
}

int CPed::GetPoolIndex() const {
    return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetIndexFromPool(this) : -1;
}

void CPed::SetModelIndex(unsigned int index, bool create) {
    m_bIsDead = false;
    CPhysical::SetModelIndex(index, create);
    if (m_pAnimInstance != nullptr) {
        m_pAnimInstance->m_pPostAnimCallback = &CPed::AnimProcControlCB;
        m_pAnimInstance->m_pUserData = this;
        // The ped walks by the motion its animation extracts.
        m_pAnimInstance->m_pRootMotionOut = &m_vecRootTranslation;
        m_pAnimInstance->m_pRootTurnOut = &m_qRootRotation;
    }
    m_qRootRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    InitEffectors();
    if (m_pMotionController != nullptr) m_pMotionController->Init(m_pAnimInstance, this);
    // The world refreshes this before every frame; until then it is where
    // the ped was bound.
    m_vecPreviousPosition = GetPosition();
    InitActionTree();
}

void CPed::Clear() {
    RemoveAnimReferences();
    ClearContacts();
    m_pMyVehicle = nullptr;
    m_pLastVehicle = nullptr;
    m_fPowerSlide = 0.0f;
    m_nPowerSlideState = 0;
    m_bOnRiddenObject = false;
    m_pRiddenObject = nullptr;
    m_bRailFollow = false;
    m_pRailFollowEntity = nullptr;
    m_nTimeOfDeath = 0;
    m_vecNewVelocity = CVector(0.0f, 0.0f, 0.0f);
    m_fCurrentHeading = 0.0f;
    m_PedFlags.Clear();
    for (int32_t& stat : m_aStats) stat = 0;
    m_nFlagStamp = CTimer::m_snTimeInMilliseconds;
    m_nFightingSystem = 0;
    // Uniform in [0, 1): the generator never gives 0, so step down by one.
    m_fRandomPhase = static_cast<float>(base::Random() - 1) / 2147483646.0f;
    m_pPedGroup = nullptr;
    m_pCurrentPOI = nullptr;
    m_pPreviousPOI = nullptr;
    m_pDockLocation = nullptr;
    m_pCurrentStimulus = nullptr;
    m_PedMemory.Clear();
    m_PedTether.Init();
    m_PedCover.Init();
    m_nPunishmentPoints = 0;
    m_nWarningCount = 0;
    m_nPunishmentHoldTime = 0;
    m_bTrespassing = m_bSkippingClass = m_bLateForClass = m_bBreakingCurfew = false;
    m_nStealthBehaviour = 1;
    m_fLastGroundHeight = 0.0f;
    if (IsPlayer()) {
        gPlayerLockedOntoWall = false;
        gPlayerInCorner = false;
        gNumPlayerLateralShifts = 0;
        gPlayerWallHistoryNormal = CVector(0.0f, 0.0f, 0.0f);
        gPlayerIsSwimming = false;
        gSuppressPlayerCombatSphere = false;
        gPlayerFallenThroughCounter = 0;
        m_PedFlags.Set(kPedFlagCombatSphereForced, false);
        gPlayerCornerLineRatios[0] = gPlayerCornerLineRatios[1] = 1.0f;
    }
}

void CPed::InitFromStatsProfile(CPedStatProfile* profile, bool noGiftWeapon) {
    if (profile != nullptr) {
        m_pStatProfile = profile;
    } else if (m_pStatProfile == nullptr) {
        if (const CPedModelInfo* info = pedcategory::PedModelInfoOf(m_nModelIndex)) m_pStatProfile = info->m_pStatsProfile;
    }
    // A ped whose model names no profile keeps its stats and meters.
    if (m_pStatProfile == nullptr) return;
    for (int i = 0; i < kNumStats; ++i) m_aStats[i] = m_pStatProfile->m_stats[i];
    HandOutStatWeapons(noGiftWeapon);
    m_fVisionRange = m_fBaseVisionRange = static_cast<float>(GetStat(3));
    m_fVisionAngle = static_cast<float>(GetStat(2)) * CMaths::PI / 180.0f;
    m_PedSense.SetVision(m_fVisionAngle, m_fVisionRange);
    m_fMaxHealth = m_fHealth = m_fPrevHealth = static_cast<float>(GetStat(4));
    m_fMinHealth = 0.0f;
    m_fHealthRegenRate = static_cast<float>(GetStat(5));
    m_bIsDead = false;
    m_fSpecialCharge = static_cast<float>(GetStat(22));
    m_nSpecialPoints = GetStat(23);
    m_fSprint = static_cast<float>(GetStat(16));
    m_nCombatValue = GetStat(8);
    m_nFightClass = GetStat(17);
}

void CPed::HandOutStatWeapons(bool noGiftWeapon) {
    CWeaponInventory* inventory = m_pWeaponInventory;
    if (inventory == nullptr) return;
    // One chance in a hundred for each point of stat 44 of a weapon of the
    // stats', with its rounds.
    const bool drawn = static_cast<int>(base::Random() % 100u) < GetStat(kStatRandomWeaponChance);
    int model = -1, rounds = 0;
    if (drawn && GetRandomWeaponFromStats(model, rounds)) {
        inventory->Add(model, 1, false, false);
        // A ped that stays (cannot be deleted) takes in hand a weapon whose
        // tuning says so.
        ObjectButes* butes = CModelInfo::Butes(model);
        if (butes != nullptr && butes->m_nTakenInHand != 0 && !CanBeDeleted()) {
            if (ActionIntention* intention = GetActionIntention()) intention->m_DesiredWeapon = model;
        }
        if (butes != nullptr) butes->InitHidden();
        if (rounds == -1) {
            rounds = 1;
            m_PedFlags.Set(kPedFlagUnlimitedStatWeapon, true);
        }
        const int ammunition = butes != nullptr ? butes->m_nWeaponModel : -1;
        if (ammunition < 0) {
            if (rounds >= 2) inventory->Add(model, rounds - 1, false, false);
        } else {
            inventory->Add(ammunition, rounds, false, false);
        }
    }
    // In the rain an ordinary townsperson may carry an umbrella (snow leaves
    // no rain).
    const bool kRaining = Weather::Rain > 0.1f;
    const int type = GetPedType();
    if (!drawn && !noGiftWeapon && CGameState::currArea == 0 && !IsPlayer() && !IsAuthority() &&
        m_nModelIndex != MI_TOFIREMAN && type != PedTypeEnum::DROPOUT && type != PedTypeEnum::GREASER &&
        m_nCreatedBy == 1 && !WillAcceptGift() && IsNoGiftRequired() && kRaining &&
        GetStat(kStatUmbrellaGate) <= 0 && (base::Random() & 1) != 0) {
        inventory->Add(MI_WEAPON_UMBRELLA, 1, false, false);
        if (ActionIntention* intention = GetActionIntention()) intention->m_DesiredWeapon = MI_WEAPON_UMBRELLA;
    }
    const int always = GetStat(kStatGivenWeapon);
    if (always >= 0) inventory->Add(always, 1, false, false);
}

CPed::~CPed() {
    // A pad handed to this ped (a script's or a match's) is let go of, not
    // left on a deleted ped.
    if (g_Controller0Ped == this) g_Controller0Ped = nullptr;
    if (g_Controller1Ped == this) g_Controller1Ped = nullptr;
    SetFacialAnimControl(false);
    if (CPed* partner = m_pGrappleTarget; partner != nullptr) {
        if (partner->m_pGrappleTarget == this) partner->ReleaseGrappleTarget();
        ReleaseGrappleTarget();
    }
    RefPtrIgnore::s_pIgnoreSelfReference = this;
    DeInitActionTree();
    m_SteeringBehaviour.CloseCurrentDoors();
    if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->KillAllAccessories();
    RemoveBlip();
    m_PedAlly.Cleanup();
    AiPaths().PatrolPedDeleted(this);
    CPopulation::OnPedDeletion(m_nModelIndex, IsAmbient());
    CWorld::Remove(this);

    m_pLastVehicle = nullptr;
    if (CVehicle* vehicle = m_pMyVehicle; vehicle != nullptr) {
        m_pMyVehicle = nullptr;
        if (vehicle->m_seatList.GetOccupant(0) == this) vehicle->m_seatList.RemoveDriver();
        vehicle->m_seatList.RemoveOccupant(this);
        // Another occupant or anyone still holding the vehicle keeps it; so
        // does a vehicle the ped only borrowed.
        const bool othersUseIt = vehicle->m_seatList.GetOccupant(0) != nullptr ||
                                 vehicle->m_seatList.GetNumPassengers() > 0 || vehicle->m_pFirstReference != nullptr;
        if (m_bOwnsMyVehicle && !othersUseIt) {
            CWorld::Remove(vehicle);
            delete vehicle;
        }
    }
    g_TriggerManager.ClearEvents(this);
    for (int32_t& pickup : m_anDroppedPickups) {
        if (pickup != -1) PickupPlacement().ResettlePickup(pickup);
        pickup = -1;
    }
    DeleteMotionBlurs();
    RemoveAnimReferences();
    // The instance goes with the object, before the member it lives in.
    DeleteQvlObject();
    m_pAnimInstance = nullptr;

    ReleaseMotionDriver(m_apReachDrivers[1]);
    ReleaseMotionDriver(m_apReachDrivers[0]);
    ReleaseMotionDriver(m_pFloorMotionDriver);
    ReturnPedCompanion(CPools::ms_pMotionControllerPool, m_pMotionController);
    ReturnPedCompanion(CPools::ms_pAttitudeSetPool, m_pAttitudeSet);
    delete m_pAccessoryContainer;
    m_pAccessoryContainer = nullptr;
    if (m_pWeaponAccessoryContainer != nullptr) m_pWeaponAccessoryContainer->KillAllWeaponAccessories();
    ReturnPedCompanion(CPools::ms_pWeaponAccessoryContainerPool, m_pWeaponAccessoryContainer);
    delete m_pWeapon;
    m_pWeapon = nullptr;
    ReturnPedCompanion(CPools::ms_pTargetingSystemPool, m_pTargetingSystem);
    ReturnPedCompanion(CPools::ms_pPedActionTreePool, m_pPedActionTree);
    delete m_pEffectKeeper;
    m_pEffectKeeper = nullptr;
    delete m_pWeaponInventory;
    m_pWeaponInventory = nullptr;
    RefPtrIgnore::s_pIgnoreSelfReference = nullptr;
    // The spawner that made the ped forgets it, last of all.
    if (m_pSpawner != nullptr) m_pSpawner->OnSpawnedDeath(this);
}

bool CPed::HeldWeaponDamagesProps() const { return m_pWeapon != nullptr && m_pWeapon->DamagesWeaponOnlyObjects(); }

bool CPed::IsInVehicle() const { return m_pMyVehicle.Get() != nullptr && m_bInVehicle; }

bool CPed::IsInVehicle(const CVehicle* vehicle) const { return m_pMyVehicle.Get() == vehicle && m_bInVehicle; }

void CPed::Initialise() {
    MARROWFEN_TRACE("CPed::Initialise");
    CPedType::Initialise();
}
void CPed::Reset() {
    MARROWFEN_TRACE("CPed::Reset");
    Clear();
    InitFromStatsProfile(nullptr, false);
    InitActionTree();
}
void CPed::ShutDownCurrentWeapon() {
    if (m_pWeapon != nullptr) m_pWeapon->Shutdown();
}

void CPed::SetPedHeading(float radians) {
    m_fCurrentHeading = radians;
    SetHeading(radians);
    UpdateQvlMatrix();
    // Both direction vectors of the intention: the ped neither walks nor
    // turns away from the heading it was given.
    ResetMotionIntentionDirection();
    if (m_pPedActionTree != nullptr) m_pPedActionTree->m_IntentionVectors[1] = m_pPedActionTree->m_IntentionVectors[0];
}

void CPed::ClearContacts() {
    m_PedFlags.Set(kPedFlagWallContactCaptured, false);
    m_pWallEntity = nullptr;
    m_vecWallPosition = CVector(0.0f, 0.0f, 0.0f);
    m_vecWallNormal = CVector(0.0f, 0.0f, 0.0f);
    m_nNumCollisionRecords = 0;
    for (CEntity*& e : m_aCollisionRecords) e = nullptr;
}

bool CPed::IsDog() const { return IsDogModel(m_nModelIndex); }

CEntity* CPed::GetVehicleEntity() const { return m_pMyVehicle; }

CEntity* CPed::GetPropContextEntity(int which) const {
    switch (which) {
    case 0: return m_PedMemory.m_pUsedProp.Get();
    case 1: return m_pTargetProp;
    case 2: return GetTarget();
    default: return nullptr;
    }
}

void CPed::TakeUsedProp(CPropAnim* prop) {
    m_PedMemory.m_pUsedProp = prop;
    if (prop != nullptr) m_PedMemory.PushModelIndexIntoUsedPropQueue(prop->m_nModelIndex);
}
