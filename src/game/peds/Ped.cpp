#include "game/peds/Ped.h"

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
#include "game/core/GameHooks.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/Progress.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/peds/SpawnerTypes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponInventory.h"
#include "game/peds/AccessoryContainer.h"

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
    m_pTargetingSystem = TakePedCompanion(CPools::ms_pTargetingSystemPool);
    m_pWeapon = new (std::nothrow) CWeapon;
    m_pWeaponAccessoryContainer = TakePedCompanion(CPools::ms_pWeaponAccessoryContainerPool);
    m_pAccessoryContainer = new CAccessoryContainer;
    m_pAttitudeSet = TakePedCompanion(CPools::ms_pAttitudeSetPool);
    m_pMotionController = TakePedCompanion(CPools::ms_pMotionControllerPool);
    m_pFloorMotionDriver = TakePedCompanion(CPools::ms_pFloorMotionDriverPool);
    for (ReachDriver*& driver : m_apReachDrivers) driver = TakePedCompanion(CPools::ms_pReachDriverPool);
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
    CPopulation::OnPedCreation(m_nModelIndex, IsAmbient());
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
    (void)noGiftWeapon;
    if (profile != nullptr) {
        m_pStatProfile = profile;
    } else if (m_pStatProfile == nullptr) {
        if (const CPedModelInfo* info = pedcategory::PedModelInfoOf(m_nModelIndex)) m_pStatProfile = info->m_pStatsProfile;
    }
    // A ped whose model names no profile keeps its stats and meters.
    if (m_pStatProfile == nullptr) return;
    for (int i = 0; i < kNumStats; ++i) m_aStats[i] = m_pStatProfile->m_stats[i];
    // interim(game/weapons): no inventory holds weapons yet, so the random,
    // rain and always-given weapons of the stats are not handed out.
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

CPed::~CPed() {
    if (CPed* partner = m_pGrappleTarget; partner != nullptr) {
        if (partner->m_pGrappleTarget == this) partner->ReleaseGrappleTarget();
        ReleaseGrappleTarget();
    }
    RefPtrIgnore::s_pIgnoreSelfReference = this;
    DeInitActionTree();
    if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->KillAllAccessories();
    RemoveBlip();
    m_PedAlly.Cleanup();
    gamehooks::PatrolPedDeleted(this);
    CPopulation::OnPedDeletion(m_nModelIndex, IsAmbient());
    CWorld::Remove(this);

    m_pLastVehicle = nullptr;
    if (CVehicle* vehicle = m_pMyVehicle; vehicle != nullptr) {
        m_pMyVehicle = nullptr;
        if (vehicle->m_pDriver == this) vehicle->RemoveDriver();
        vehicle->m_Seats.RemoveOccupant(this);
        // Another occupant or anyone still holding the vehicle keeps it; so
        // does a vehicle the ped only borrowed.
        const bool othersUseIt = vehicle->m_pDriver != nullptr || vehicle->m_Seats.GetNumPassengers() > 0 ||
                                 vehicle->m_pFirstReference != nullptr;
        if (m_bOwnsMyVehicle && !othersUseIt) {
            CWorld::Remove(vehicle);
            delete vehicle;
        }
    }
    g_TriggerManager.ClearEvents(this);
    for (int32_t& pickup : m_anDroppedPickups) {
        if (pickup != -1) Progress().ResettlePickup(pickup);
        pickup = -1;
    }
    DeleteMotionBlurs();
    RemoveAnimReferences();
    // The instance goes with the object, before the member it lives in.
    DeleteQvlObject();
    m_pAnimInstance = nullptr;

    ReturnPedCompanion(CPools::ms_pReachDriverPool, m_apReachDrivers[1]);
    ReturnPedCompanion(CPools::ms_pReachDriverPool, m_apReachDrivers[0]);
    ReturnPedCompanion(CPools::ms_pFloorMotionDriverPool, m_pFloorMotionDriver);
    ReturnPedCompanion(CPools::ms_pMotionControllerPool, m_pMotionController);
    ReturnPedCompanion(CPools::ms_pAttitudeSetPool, m_pAttitudeSet);
    delete m_pAccessoryContainer;
    m_pAccessoryContainer = nullptr;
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

bool CPed::HeldWeaponDamagesProps() const { return CWeapon::HeldWeaponDamagesProps(this); }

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
    ResetMotionIntentionDirection();
}

void CPed::ClearContacts() {
    m_pWallContact = nullptr;
    m_nNumCollisionRecords = 0;
    for (CEntity*& e : m_aCollisionRecords) e = nullptr;
}

bool CPed::IsDog() const { return IsDogModel(m_nModelIndex); }

CEntity* CPed::GetVehicleEntity() const { return m_pMyVehicle; }
