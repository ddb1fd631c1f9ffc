#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Quaternion.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/anim/AnimRenObj.h"
#include "game/peds/PedSpineControl.h"
#include "game/anim/MotionPed.h"
#include "game/world/HitRecord.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedFlags.h"
#include "game/peds/RiddenObject.h"
#include "game/ai/PedAlly.h"
#include "game/ai/nav/AvoidanceManager.h"
#include "game/ai/PedCover.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedCombat.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PedSense.h"
#include "game/ai/PedSocial.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTether.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFollower.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/core/ScriptFunction.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/peds/AccessoryContainer.h"
#include "game/world/EntityLighting.h"
#include "game/physics/Physical.h"

struct AM_IKEffector;
struct AM_RenObj;
class CAttitudeSet;
class CClumpMotionBlur;
class CDockLocation;
class CMotionController;
class CPathNode;
class CPedActionTree;
class CPedStatProfile;
class CStimulus;
class CWeapon;
class CWeaponInventory;
class EntityEffectKeeper;
class FloorMotionDriver;
class PedFacialAnimControl;
class ReachDriver;
class TargetingSystem;

// The punishment tuning: the AI tuning record's decay, decay multiplier,
// warning-clear threshold, warning limit and warning-free offence size take
// the place of these when the tuning tree holds the record. The alert levels
// are the punishment system's thresholds, which it copies here.
struct PedPunishmentTuning {
    int decayPerUpdate = 1;
    int decayMultiplier = 4;
    int warningClearThreshold = 0;
    int warningLimit = 3;
    int warningFreeOffence = 50;
    int alertThresholds[3] = {100, 200, 300};
};

// Every character of the world, the player included: a physical entity with
// its flags, stats and the companions it takes from their pools when made.
// A companion whose pool is full stays null, and every user checks it.
class CPed : public CPhysical, public MotionPed {
public:
    // A class bigger than the pool's slot is refused (null) rather than
    // written over its neighbour.
    static void* operator new(size_t size) noexcept {
        if (static_cast<int>(size) > CPools::ms_pPedPool->GetSlotSize()) return nullptr;
        return CPools::ms_pPedPool->New();
    }
    static void operator delete(void* p) { CPools::ms_pPedPool->Delete(static_cast<CPed*>(p)); }

    static constexpr int kNumStats = 64;
    // createdBy: 1 ambient, 2 a script or shop, 3 left unprocessed, 4 a
    // patrol ped following a path.
    CPed(unsigned int modelIndex, uint8_t createdBy);
    explicit CPed(int modelIndex) : CPed(static_cast<unsigned int>(modelIndex), 0) {}
    // A ped without a model yet (bound later by SetModelIndex).
    CPed();
    // Lets go of its grapple partner, leaves the world, gives up or unseats
    // its vehicle, then returns its companions to their pools.
    ~CPed() override;
    bool IsType(short id) const override { return id == GetCPed() || CPhysical::IsType(id); }
    static short GetCPed();
    void SetModelIndex(unsigned int index, bool create) override;
    // Null profile: the ped's own, else its model's. noGiftWeapon keeps the
    // rain umbrella away.
    void InitFromStatsProfile(CPedStatProfile* profile, bool noGiftWeapon);
    // The weapons the stats give: a random one of the stat weapons, an
    // umbrella in the rain, and the one always carried.
    void HandOutStatWeapons(bool noGiftWeapon);
    // The per-life state back to its start; companions are kept.
    void Clear();
    // Out of range: 0 read, nothing written. See State and queries.
    int GetStat(int stat) const;
    void SetStat(int stat, int value);
    // The radar forgets the ped's blips.
    void RemoveBlip();
    // The ped's slot in the ped pool; -1 for a ped outside it.
    int GetPoolIndex() const;

    // Companions, in the order they are made.
    CWeaponInventory* m_pWeaponInventory = nullptr;
    EntityEffectKeeper* m_pEffectKeeper = nullptr;
    CPedActionTree* m_pPedActionTree = nullptr;
    TargetingSystem* m_pTargetingSystem = nullptr;
    CWeapon* m_pWeapon = nullptr;
    CWeaponAccessoryContainer* m_pWeaponAccessoryContainer = nullptr;
    // The ped's accessory slots.
    CAccessoryContainer* m_pAccessoryContainer = nullptr;
    CAttitudeSet* m_pAttitudeSet = nullptr;
    CMotionController* m_pMotionController = nullptr;
    FloorMotionDriver* m_pFloorMotionDriver = nullptr;
    ReachDriver* m_apReachDrivers[2] = {};

    CPedStatProfile* m_pStatProfile = nullptr;
    int32_t m_aStats[kNumStats] = {};
    bool m_bIsRat = false;
    float m_fRandomPhase = 0.0f;  // in [0, 1), drawn by Clear
    uint32_t m_nFlagStamp = 0;    // next clearing of flags 14 and 16, ms
    int32_t m_nFightingSystem = 0;
    // Set by scripts: the ped may be moved with the player through an area
    // transition; it strafes while it walks to a spot it fires from; how
    // long (seconds) its projectiles last.
    bool m_bCanTeleportOnAreaTransition = false;
    bool m_bAlwaysStrafe = false;
    float m_fProjectileLifetime = 0.0f;
    int32_t m_nStealthBehaviour = 1;
    float m_fLastGroundHeight = 0.0f;
    CVector m_vecLastGroundedPosition;
    float m_fCurrentHeading = 0.0f;
    CVector m_vecNewVelocity;
    float m_fGravityFactor = 0.016f;
    float m_fPowerSlide = 0.0f;
    int32_t m_nPowerSlideState = 0;
    // What the locomotion tracks keep on the ped: the velocity they add to
    // the root motion's this frame, the skateboard stance and power-slide
    // start, and the surface whose prints the feet still leave (-1 none)
    // with when it was last stepped on (ms).
    CVector m_vecAnimDrivenVelocity;
    bool m_bSwitchStance = false;
    uint32_t m_nPowerSlideStartTime = 0;
    // The locomotion track that drives the ped (null none): a locomotion
    // track sets it when it begins and clears it when it ends.
    const void* m_pActiveLocomotionTrack = nullptr;
    // On the skateboard: the object ridden on (its tilt bends the board's
    // heading; owned elsewhere) and the rail that the board is drawn along.
    bool m_bOnRiddenObject = false;
    IRiddenObject* m_pRiddenObject = nullptr;
    bool m_bRailFollow = false;
    RefPtr<CEntity> m_pRailFollowEntity;
    int32_t m_nFootprintSurface = -1;
    uint32_t m_nFootprintTime = 0;
    int32_t m_nTimeOfDeath = 0;  // ms
    CVehiclePtr m_pLastVehicle;
    // The vehicle the ped rides on the back of as a first-person passenger
    // and whether it does; while attached it takes damage only with the
    // last flag set.
    CVehiclePtr m_pFPPassengerVehicle;
    bool m_bFPPassenger = false;
    bool m_bTakeDamageWhenAttachedToVehicle = false;
    // Set by whoever made the vehicle for this ped (a bike for a cyclist):
    // the ped's end is then the vehicle's too, unless others still use it.
    bool m_bOwnsMyVehicle = false;
    float m_fPrevHealth = 100.0f;
    float m_fMinHealth = 0.0f;
    float m_fHealthRegenRate = 0.0f;
    float m_fSprint = 200.0f;
    float m_fSprintRate = 1.0f;
    int32_t m_nSpecialPoints = 4;
    float m_fSpecialCharge = 0.0f;
    float m_fSpecialRate = 0.0f;
    float m_fComboCounter = 0.0f;  // the fight's combo, paid into the special meter
    float m_fVisionRange = 0.0f, m_fBaseVisionRange = 0.0f;
    float m_fVisionAngle = 0.0f;  // radians
    int32_t m_nCombatValue = 0;
    int32_t m_nFightClass = 0;
    // The fall damage the falling-damage track deals; it measures a fall
    // from the last ground height the ped's update records.
    float m_fPendingFallDamage = 0.0f;
    CPed* m_pFallDamageCredit = nullptr;
    float m_fDamageGivenMultiplier = 1.0f, m_fDamageTakenMultiplier = 1.0f;
    float m_fUnarmedDamageGivenMultiplier = 1.0f, m_fUnarmedDamageTakenMultiplier = 1.0f;
    float m_fSpecialDamageGivenMultiplier = 1.0f, m_fSpecialDamageTakenMultiplier = 1.0f;
    int32_t m_nPunishmentPoints = 0;
    uint32_t m_nPunishmentHoldTime = 0;
    // What punishment keeps on the ped: whether it may be punished at all,
    // its standing offences, and whether two offences are excused.
    bool m_bMayBePunished = true;
    bool m_bTrespassing = false, m_bSkippingClass = false, m_bLateForClass = false, m_bBreakingCurfew = false;
    bool m_bPunishmentExempt = false;
    // When the ped last evaded and blocked (ms; 0 never), and whether a
    // punishable-target search marked it threatened.
    uint32_t m_nLastEvadeTime = 0, m_nLastBlockTime = 0;
    bool m_bPunishThreatened = false;
    int8_t m_nWarningCount = 0;
    // The second warning an authority's node gives.
    bool m_bWarnedTwice = false;
    void* m_pPedGroup = nullptr;
    // Arrived at its group place and facing the way the group wants: at a
    // hang-out or dynamic point, and at a spectator point; and the request
    // to be at its place, set while the group moves it there.
    bool m_bSettledInGroup = false, m_bSettledAsSpectator = false, m_bGroupPlaceRequest = false;
    void* m_pCurrentPOI = nullptr;
    void* m_pPreviousPOI = nullptr;
    CStimulus* m_pCurrentStimulus = nullptr;

    // What the player's collision keeps between frames; a player's Clear
    // resets it.
    // Counters; an increment that would reach 0xFFFFFFFF gives 1.
    static inline uint32_t gPlayerLockedOntoWall = 0;
    static inline uint32_t gPlayerInCorner = 0;
    static inline uint32_t gNumPlayerLateralShifts = 0;
    static inline CVector gPlayerWallHistoryNormal;
    static inline bool gPlayerIsSwimming = false;
    static inline bool gSuppressPlayerCombatSphere = false;
    static inline bool gGlobalSocialSubtitlesEnable = true;  // the social speech tracks show subtitles
    static inline int32_t gPlayerFallenThroughCounter = 0;
    static inline float gPlayerCornerLineRatios[2] = {1.0f, 1.0f};
    void SetupLighting() override { EntityLighting::AsPed(GetPosition()); }

    // The grapple partner: reads null once the partner is gone. A partner in
    // a car (other than a mower or a kart), or this ped in one, is refused.
    CPed* GetGrappleTarget() const { return m_pGrappleTarget; }
    void SetGrappleTarget(CPed* target);
    // The receiving side of the grapple; a receiver takes the flag from its
    // partner (silence: the receiver's speech stops).
    void SetGrappleRCV(bool receiver, bool silence);
    bool IsGrappleRCV() const { return m_bGrappleRCV; }
    CPedPtr m_pGrappleTarget;
    bool m_bGrappleRCV = false;
    // The prop the ped targets (doors it works, things it takes or catches)
    // and its socket; registered, so a prop that goes (its area left) reads
    // null.
    CEntityPtr m_pTargetProp;
    unsigned m_nTargetPropSocket = 0;
    // The ped a pass or a game of catch throws to; set when the throw is
    // released, null when none or deleted.
    CPedPtr m_pThrowTargetPed;
    // 1 exactly while a flee track runs on the ped.
    int32_t m_nFleeing = 0;

    // 0 to 1: how far up the ped aims (the aiming camera and doors write it).
    float m_fAimPitch = 0.0f;
    // The ped's type, from its model (13 and 14 are the player peds).
    int32_t m_nPedType = 0;
    int GetPedType() const { return m_nPedType; }

    // Set once by OnDeath.
    bool m_bIsDead = false;
    // The pool slot; a civilian adds 256 times its creation count, so an id
    // outlives the slot's reuse.
    uint32_t m_nUniqueId = 0;
    uint32_t GetUniqueId() const override { return m_nUniqueId; }
    // Non-zero: explosions leave the ped alone.
    uint8_t m_nExplosionExempt = 0;
    // The vehicle the ped is in; reads null once the vehicle is gone.
    CVehiclePtr m_pMyVehicle;
    // The ped state word: 13 driving, 14 riding; streaming never deletes a
    // ped in either.
    int32_t m_nPedState = 0;
    static constexpr int kNumAttackSpheres = 6;
    // False for a sphere the ped does not have: a negative index, and
    // without a skeleton spheres 0, 3 and 5 (1, 2 and 4 are the shared ped
    // model's). Rats, dogs and indices past 5 answer the ped's position.
    bool GetAttackSphere(int i, CVector* centre, float* radius) const;
    // Whether a hit counts, its damage, the hit record and the reaction
    // node; true when the hit was taken.
    bool PlayHitReaction(float damage, float hitParamA, CPed* attacker, int weaponModel, CVector* hitPosition,
                         CVector* hitDirection, ActionNode* reactionNode, bool playTracksOnly, const char* hitName,
                         bool recordFlag, float hitParamB, float hitParamC, bool forceHit, bool countsAsAttack,
                         bool skipChecks, int hitByte, float headingOverride, CollisionType collisionType) override;
    // A mover touching the ped pushes it clear, at most twice its width;
    // true when the ped was in the way.
    bool CollideWithPedAndPush(CEntity* mover, CColModel* model, CMatrix& matrix, CVector& move, float reach);
    // One of the three dog models.
    bool IsDog() const;
    bool IsAuthority() const { return pedcategory::IsAuthorityType(GetPedType()); }
    bool IsSchoolKid() const { return pedcategory::IsSchoolKidType(GetPedType()); }
    bool IsSmallSchoolKid() const {
        return pedcategory::IsSmallSchoolKid(GetPedType(), pedcategory::PedModelInfoOf(m_nModelIndex));
    }
    bool IsElderly() const { return pedcategory::IsElderly(pedcategory::PedModelInfoOf(m_nModelIndex)); }
    // The ped's numbered flags, cleared when the ped is made.
    CPedFlags m_PedFlags;
    // The health when a damage condition last fired (the health the damage
    // conditions last saw).
    float m_fDamageMark = 100.0f;
    // The door prop the ped pushes open, how far it pushes it (0 to 1) and
    // whether the door still blocks its way; the world's doors write them.
    RefPtr<CEntity> m_pDoorRef;
    float m_fDoorPush = 0.0f;
    bool m_bDoorBlocked = false;
    // Whether the player has unlocked the ped's model as his girlfriend
    // (the girlfriend upgrade shares a bit with the model's mask).
    bool IsRegisteredAsPlayersGirlfriend() const;
    // Written by the avoidance: 1 when it finds no way through with a ped
    // standing within 1.5, else 0.
    int32_t m_nBlockedByPeds = 0;

    // The ped type (from the model; scripts and tests may set it) and what
    // the ped aims at, which its memory keeps.
    bool IsPlayer() const { return pedcategory::IsPlayerType(m_nPedType); }
    bool IsPlayerPed() const override { return IsPlayer(); }
    // The prop it uses, the prop it targets, then its target.
    CEntity* GetPropContextEntity(int which) const override;
    void TakeUsedProp(CPropAnim* prop) override;
    bool HeldWeaponDamagesProps() const override;
    void ForgetVehicle(const CVehicle* vehicle) override {
        if (m_pMyVehicle == vehicle) m_pMyVehicle = nullptr;
    }
    CVehicle* GetMyVehicle() const override { return m_pMyVehicle.Get(); }
    CVehicle* GetLastVehicle() const override { return m_pLastVehicle.Get(); }
    int GetSeatIndex() const override { return m_nSeatIndex; }
    void SetSeatIndex(int seat) override {
        m_nSeatIndex = seat;
        m_bInVehicle = seat >= 0;
    }
    void DropVehicle() override { SetVehicle(nullptr); }
    bool CreatedByScript() const override { return m_nCreatedBy == kCreatedByScript; }
    CVehicle* GetAnchoredVehicle() const override;
    CEntity* GetTarget() const { return m_PedTarget.GetTarget(); }
    void NoteTouched(CEntity* other) override {
        if (other != nullptr && GetTarget() == other) m_bTouchedTarget = true;
    }
    bool m_bTouchedTarget = false;

    // Loads the ped types.
    static void Initialise();
    // Clear, then the stat profile again (the ped's own).
    void Reset();

    // What the game logic reads and sets when the player is revived:
    // health, the hiding-prop flag, the entity holding the ped (a carry or
    // hold; null when none), the vehicle and the held weapon.
    float m_fHealth = 100.0f;
    float m_fMaxHealth = 100.0f;
    // Never below the floor; zero health tells a mission-critical ped's
    // script.
    void SetHealth(float health);
    bool m_bInStealthProp = false;
    // The player's targeting: fire that picks its own target (set by the
    // weapon's auto-target fire), a bonus added to the aim's accuracy, and a
    // word restarts and class minigames set while hiding must not bar the
    // lock.
    bool m_bAutoTargetFire = false;
    float m_fAimBonus = 0.0f;
    int32_t m_nLockKeptWhileHidden = 0;
    // The held-prop values the weapon tracks hand each other. What the ped
    // is about to take, catch or push is its target prop above (the prop and
    // projectile conditions choose it); the caught entity is the projectile
    // it took from the air. The last weapon is the model going into or out
    // of the hand (-1 none) and the pending value its hit count, which thus
    // survives a drop and a pickup. Letting go of the weapon is allowed while the drop
    // flag is set and catching while the pick-up flag is; the fuse is what
    // the next throw carries (seconds, 0 the record's own).
    RefPtr<CEntity> m_pCaughtEntity;
    int32_t m_nLastWeapon = -1;
    uint32_t m_nPendingWeaponValue = 0;
    bool m_bWeaponDrop = true;
    bool m_bPickUpFlag = true;
    float m_fPendingFuseTime = 0.0f;
    // Set by scripts for peds that only stand about: their combat part is
    // not updated.
    bool m_bCheap = false;
    CEntity* m_pHeldBy = nullptr;
    bool IsInLiquid() const { return (m_nPhysicsFlagsA & kPfaInLiquid) != 0; }
    // A vehicle also becomes the last vehicle.
    void SetVehicle(CVehicle* vehicle) {
        m_pMyVehicle = vehicle;
        if (vehicle != nullptr) m_pLastVehicle = vehicle;
    }
    // The held weapon, when there is one, is shut down.
    void ShutDownCurrentWeapon();

    // Non-zero: clearing an area of exciting things leaves the ped.
    uint8_t m_nKeep = 0;
    // What carries a ped in state 13 or 14: the world seats it there.
    CEntity* m_pTransportLink = nullptr;
    // Where the ped stood at the start of the world's frame.
    CVector m_vecPreviousPosition;

    // What the collision tracks read and write of a ped: its memory, its
    // targeting system, the grapple kind and the attack words.
    PedMemory m_PedMemory{this};
    PedMemory* GetPedMemory() { return &m_PedMemory; }
    TargetingSystem* GetTargetingSystem() const { return m_pTargetingSystem; }
    // Having a vehicle with the in-vehicle flag set (the seat list sets
    // both); the second asks for that one vehicle.
    bool IsInVehicle() const;
    bool IsInVehicle(const CVehicle* vehicle) const;
    // The vehicle this ped is in, as an entity; null when on foot.
    CEntity* GetVehicleEntity() const;
    int32_t m_GrappleKind = 0;
    // 0 none, 1 before the strike window, 2 in it, 3 after it.
    int32_t m_AttackPhase = 0;
    uint32_t m_nAttackPhaseEndTime = 0;  // game-clock milliseconds
    bool m_bCollisionStarted = false;
    int32_t m_AttackWord = 0;
    int32_t m_InAttackWord = 0;

    // Set by scripts and area transitions: the next fall does no damage.
    bool m_bNoDamageOnNextFall = false;
    // Sets the heading and both direction vectors of the intention at once.
    void SetPedHeading(float radians);
    // Forgets the wall it captured and the collision contacts it recorded.
    void ClearContacts();

    // The nearby peds, held in the memory's close peds: rebuilt from the
    // pool every 16 frames (or when forced), kept in order cheaply between.
    static constexpr int kMaxNearbyPeds = PedMemory::kMaxKnownPeds;
    static constexpr float kNearbyPedRange = 30.0f;
    void BuildPedLists(bool force);
    // Sorts list[lo..hi] by distance from this ped.
    void SortPeds(CPed** list, int lo, int hi) const;
    int GetNumNearbyPeds() const;
    // Null past the count or for a ped deleted since.
    CPed* GetNearbyPed(int i) const;

    // Fading: a dead ped nobody needs fades out (flag 9) and any ped below
    // opaque fades back in, unless a caller fixed the alpha (flag 28).
    void UpdateFadeOut();
    void SetAlpha(int alpha, bool fixed);
    uint8_t GetAlpha() const { return m_nAlpha; }
    uint8_t m_nAlpha = 255;
    // Stops the ped's effects at once before it leaves the world.
    void Remove() override;

    // Action trees.
    // The parts of the ped's action-tree companion; null without one.
    ActionContext* GetContext() override;
    ActionController* GetActionController() const;
    ActionController* GetTaskController() const;
    ActionController* GetFacialController() const;
    ActionIntention* GetActionIntention() const;
    HitRecord* GetHitRecord() const;
    // The action controller plays a node of that name (on its branch).
    bool IsActionPlaying(const char* name) const;
    // The task controller plays one.
    bool IsTaskPlaying(const char* name) const;
    // The trees of the model (or those a script named) set up afresh.
    void InitActionTree();
    void DeInitActionTree();
    // Forgets the trees a script named; InitActionTree then takes the
    // model's again.
    void ClearActionTree();
    void SetActionNode(ActionNode* node);
    bool SetActionNode(const char* node, const char* file);
    bool SetTaskNode(const char* node, const char* file);
    void SetActionTree(const char* name, const char* file);
    void SetTaskTree(const char* name, const char* file);
    void ResetActionTree();
    void ResetPedTaskTree();
    ActionNode* GetActionTreeRoot() const;
    ActionNode* GetTaskTreeRoot() const;
    // The motion intention (speed 0 without a companion).
    float GetMotionSpeed() const;
    void SetMotionSpeed(float speed);
    // Along the ped's flat forward direction.
    void ResetMotionIntentionDirection();
    // Set by script: no ped's task tree advances.
    static inline bool gGlobalAISleep = false;

    // Per-frame control.
    // The ped's whole update of the frame, in its fixed order; a ped being
    // grappled defers it to the world's second pass.
    void ProcessControl() override;
    // One sound bank a frame: the ped's own kind, or its weapon's.
    void UpdateSoundBanks();
    // Stairs and dock planks shake the player's pad.
    void DoControlPadRumble();
    // Outside, whether the ped stands in liquid and what swimming follows.
    void checkPedInliquid();
    // Slow regeneration towards the ceiling, for a living ped below it.
    void UpdateHealth();
    // While in the air: the falling tree once the drop is deep enough.
    void UpdateInTheAir();
    // Once: statistics, script, radar and the game told, the ped marked
    // dead. An immortal ped only tells script.
    virtual void OnDeath(bool busted, bool flag2);
    // The action tree's per-frame value, copied after its update.
    float m_fActionTreeFrameValue = 0.0f;
    // The ally chain: the leader and follower partners.
    PedAlly m_PedAlly{this};
    PedTarget m_PedTarget{this};
    // Where the ped must stay (and must not go), and its cover part.
    PedTether m_PedTether{this};
    PedCover m_PedCover;
    float m_fLiquidSurfaceHeight = 0.0f;
    int32_t m_nLiquidKind = -1;
    float m_fVerticalDrift = 0.0f;
    // 2 asks for an evasive dive; below 0 a hit reaction blocks dives. Each
    // frame moves it one step towards 0.
    int8_t m_nDiveState = 0;
    // A blend value in [0, 1] moved by its rate per second each frame: the
    // health bar's weight on the pelvis, which the pelvis track sets going.
    float m_fBlendValue = 0.0f;
    float m_fBlendRate = 0.0f;
    // When the ped last reached for a hand, in seconds.
    float m_fReachStartTime = 0.0f;
    bool m_bGrappleHookCastDone = false;
    bool m_bFrameFlag = false;  // a per-frame byte, cleared each update
    static inline int32_t PlayerLastWeapon = -1;
    static inline int32_t PlayerDelayLoadTill = -1;
    static inline bool StallPlayerBankUnload = false;
    static inline int32_t PlayerWeaponLastFrame = -1;
    static inline bool jumpDone = false;
    static constexpr uint32_t s_AttackDisEngageTime = 2000;  // ms
    static constexpr float s_ReachingLatency = 1.0f;          // s

    // Movement.
    // The velocity the root motion asks for (flag 8), else the move speed.
    void CalculateNewVelocity();
    void ApplyMoveSpeed() override;
    void ApplyGravity() override;
    // Peds do not turn by angular speed.
    void ApplyTurnSpeed() override {}
    // Only the heading; the matrix follows at the next ApplyMoveSpeed.
    void SetCurrentHeading(float radians) { m_fCurrentHeading = radians; }
    void DoSliding(float dt);
    // Two-bone IK lifts a foot that the pose puts below the ground.
    void IKAdjustFeet();
    // Motion written by the render object each frame.
    CVector m_vecRootTranslation;
    CQuaternion m_qRootRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float m_fPrevVerticalSpeed = 0.0f;
    float m_fSlideTime = 0.0f;  // seconds, 0 to 3
    // Right leg, left leg (as InitEffectors binds them) and their contacts.
    AM_IKEffector* m_apLegEffectors[2] = {};
    CColPoint m_aLegColPoints[2];
    static constexpr float s_FootCollFudgeDepth = 0.145f;
    static constexpr float footContactThreshold = 2.0f;
    static const float s_SurfaceSlipGrade;  // cos 45 degrees
    static const float s_SurfaceEdgeGrade;  // cos 20 degrees

    // Collision.
    // The ped moves by its speed, walls push it back and slide it along,
    // then a vertical pass puts it on the ground or in the air. carry also
    // moves the grapple partner along.
    void ProcessShift(bool carry) override;
    // force: also for a ped in a vehicle; move: apply the speed first.
    void ProcessPedCollision(bool force, bool move);
    // Contacts with one entity, the nearest in out; vertical marks the
    // ground pass.
    int ProcessEntityCollision(CMatrix& m, CEntity* other, CColPoint* out, bool vertical) override;
    // The static entities near the ped, kept until it moves 1 away.
    void GatherStaticCollisionEntities();
    bool ProcessCollisionEntityList(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool vertical);
    bool ProcessMovableObjects(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool vertical);
    bool ProcessPedVerticalShift(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool retry);
    // Moves the ped along a contact from M's position.
    void ApplySlide(CColPoint* contact, CMatrix& m);
    bool ProcessSweptSphereCheckBuildings(const CVector& from, const CVector& to, float radius, CColPoint& out);
    // True when the pair must not collide.
    bool SwitchOffCollisionBetweenPeds(CEntity* other) const;
    bool SwitchOffCollisionBetweenPedAndWeapon(CEntity* other) const override;
    // The physical step's rules against a ped (none while the full-body
    // pass runs, nor when peds are skipped) and a vehicle.
    bool SwitchOffCollisionWith(CEntity* other, bool skipPedsAgainstPeds) const override;
    bool SwitchOffCollisionBetweenPedAndTarget(CEntity* other) const;
    bool SwitchOffCollisionBetweenRiderAndVehicle(CEntity* other) const;
    bool SwitchOffCollisionBetweenPedAndObjectiveVehicle(CEntity* other) const;
    // How far a ground line is raised for a sphere standing on a slope.
    static float AdjustCollisionLineUpwardAsSphere(float normalZ);

    static constexpr int kMaxStaticCandidates = 24;
    // Set while the full-body pass runs.
    static inline bool gFullBodyCollisionCheck = false;
    // The ped last pushed apart by ApplySlide this frame.
    static inline CPed* gUnpenetratingPed = nullptr;
    // Frames in a corner before the player is held at its start.
    static inline uint32_t gPlayerCornerFrameCounter = 3;
    static inline float avgPlayerSpeed = 0.0f;
    RefPtr<CEntity> m_apStaticCandidates[kMaxStaticCandidates];
    int32_t m_nNumStaticCandidates = 0;
    // Set: the sector lists serve instead of the candidates.
    uint8_t m_nStaticCandidatesOverflow = 1;
    // Where the static candidates were last gathered; far away forces a
    // new gather.
    CVector m_vecGatherPosition{1000.0f, 1000.0f, 1000.0f};
    // What the ped stands on, as the collision step leaves it.
    CColPoint m_GroundColPoint;
    RefPtr<CEntity> m_pStandingOnEntity;
    CVector m_vecGroundNormal;
    CVector m_vecWalkableGroundNormal;
    uint8_t m_nSurfaceTypeStandingOn = 0;
    CColPoint m_aFootProbes[4];
    CVector m_vecWallPosition;
    CVector m_vecWallNormal;
    RefPtr<CEntity> m_pWallEntity;
    bool m_bHitWall = false;
    CVector m_vecHorizontalContactNormal;
    uint8_t m_nHorizontalContactSet = 0;
    CVector m_vecFullBodyContactNormal;
    uint8_t m_nFullBodyContactSet = 0;
    uint8_t m_nSteepEdge = 0;
    uint8_t m_nFlatEdge = 0;
    CVector m_vecShiftDisplacement;
    float m_fShiftSpeed = 0.0f;
    // The two fight spheres, in the ped's frame (the update sets them).
    CVector m_aFightSphereCentre[2];
    float m_aFightSphereRadius[2] = {};

    // State and queries.
    // SetStat also drives the meters and senses a stat stands for; stat 6
    // reads 0 while a weapon of the ranged or two-handed set is equipped.
    bool HasWeaponEquiped() const;
    // The weapons the stats grant: model, second value, weight.
    struct PedWeapon {
        int model = -1;
        int value = 0;
        int weight = 0;
    };
    static constexpr int kMaxStatWeapons = 4;
    // Fills up to four entries (packed); a group counts when its model stat
    // is set and its gate is -1 or a completed mission. Returns the count.
    int GetPedStatWeapons(PedWeapon* out) const;
    bool IsWeaponUnlocked(int model) const;
    // A weighted choice among the stat weapons; false when none.
    bool GetRandomWeaponFromStats(int& model, int& value) const;

    // Whether the ped takes the pickups it touches, and whether any weapon it
    // carries may fall from it at death (non-zero: yes).
    int32_t m_nTakesPickups = 1;
    int32_t m_nDropsAnyWeapon = 0;
    // The pickups the ped handed over or dropped (-1 empty); when the ped
    // goes they fall to the ground again. A fourth is not kept.
    static constexpr int kMaxDroppedPickups = 3;
    int32_t m_anDroppedPickups[kMaxDroppedPickups] = {-1, -1, -1};
    bool AddDroppedPickup(int handle);

    // Who made the ped (see the constructor; 2 is a script).
    uint8_t m_nCreatedBy = 0;
    static constexpr uint8_t kCreatedByScript = 2;
    // The pavement node the population made the ped at; null otherwise.
    CPathNode* m_pCreationNode = nullptr;
    // Made by the population or following a patrol path.
    bool IsAmbient() const { return m_nCreatedBy == 1 || m_nCreatedBy == 4; }
    // May follow the player through an area transition (patrol peds are
    // cleared of it).
    uint8_t m_nCarryOver = 1;
    // Not in a vehicle, not the player, not made by a script or left
    // unprocessed.
    bool CanBeDeleted() const;
    bool CanBeDeletedEvenInVehicle() const;
    // Moves the ped between the ambient population and a script's hands; an
    // ambient ped's default objective is idling (9) or wandering (10).
    static constexpr int kObjectiveIdle = 9;
    static constexpr int kObjectiveWander = 10;
    void SetCharCreatedBy(uint8_t kind, int defaultObjective, bool releaseModel, bool giveGiftRequirement);
    void SetCharCreatedBy(uint8_t kind, bool releaseModel, bool giveGiftRequirement) {
        SetCharCreatedBy(kind, kObjectiveWander, releaseModel, giveGiftRequirement);
    }
    // The description of the ped's model; null for a model that is not a
    // ped's.
    const CPedModelInfo* GetPedModelInfo() const { return pedcategory::PedModelInfoOf(m_nModelIndex); }

    void ReleaseGrappleTarget();
    // The action controller plays "RCV" or "HELD".
    bool IsInHold() const;
    // In a grapple, unless its task is a prop interaction or pickup.
    bool IsInGrapple() const;
    bool IsInCombat() const;
    bool IsInLocker() const;
    // Lying or sitting.
    bool IsOnGround() const;
    bool IsStrafing() const;
    bool IsJumping() const;
    bool IsRunning() const;
    bool IsPedInControl() const;
    // Set by the facing locomotion tracks and by script.
    bool m_bStrafeLocomotion = false;
    // The path follower brings the ped onto an exact spot (its last waypoint, a jump's edge).
    bool m_bExactPositioning = false;
    bool m_bStrafeOverride = false;
    // An animated prop held by the ped; jumps and grapples look at it.
    CEntity* m_pHeldAnimProp = nullptr;
    // Counted up by script: the ped is never left off screen.
    int32_t m_nNeverOffScreen = 0;
    static bool G_PedNeverOffScreen(CEntity* entity);
    bool m_bScenarioPed = false;
    bool IsScenarioPed() const;

    // Target kinds of GetTargetByType.
    enum TargetTypeEnum : int {
        kTargetCurrent = 0, kTargetGrapple = 1, kTargetFocusPed = 2, kTargetVehicle = 3, kTargetProp = 4,
        kTargetPickup = 6, kTargetRemembered = 7, kTargetBest = 8, kTargetEvaluated = 9, kTargetDirToss = 10, kTargetSpineControl = 12,
        kTargetOfObjective = 13, kTargetFurther = 15, kTargetAllyPartner = 16
    };
    // Null for a kind the ped keeps nothing for; a prop's socket is written
    // through index.
    CEntity* GetTargetByType(int kind, unsigned* index) const;
    CEntity* m_pSpineControlTarget = nullptr;
    CEntity* m_pFurtherTarget = nullptr;

    // Words the action trees read and raise on the ped. The ladder words
    // (the first set and the second clear: on a ladder) and a further board
    // word, which like the skateboard turns the stick's movement to the
    // ped's own heading.
    int32_t m_nLadderState = 0;
    int32_t m_nLadderWord = 0;
    int32_t m_nBoardWord = 0;
    // Raised by a joint driver that binds one of the ped's joints.
    uint8_t m_nJointDriven = 0;
    // Raised by a face-target track for each of its updates that asks it.
    uint8_t m_nFacing = 0;
    // 1 while the player aims.
    int32_t m_nAimMode = 0;
    // A further state word: set, it keeps a ped high above a fighter out of
    // its reach.
    int32_t m_nHighState = 0;
    // A facing direction kept for a sync to it, used while both its words
    // are set.
    CVector m_vecStoredFacing;
    int32_t m_anStoredFacingWords[2] = {};
    // 0 on the player's ped while a cutscene runs, 1 otherwise.
    int32_t m_nCutsceneWord = 1;
    // 1 on the player's ped while a scene's camera flight carries him along
    // behind the camera, 0 otherwise.
    int32_t m_nCameraFlightWord = 0;
    // The stored aim target and its socket (name hash): what the ped aims at
    // in place of its targeting system's choice while one is kept.
    RefPtr<CEntity> m_pStoredAimTarget;
    uint32_t m_nStoredAimSocket = 0;

    // The positions of the last four samples; the per-frame control samples
    // every fourth frame.
    static constexpr int kPositionHistory = 4;
    CVector m_aPositionHistory[kPositionHistory];
    int32_t m_nPositionHistoryCount = 0;
    int32_t m_nPositionHistoryIndex = -1;
    void ResetPositionHistory();
    void UpdatePositionHistory();
    // A full history whose newest and oldest sample lie closer than 0.2.
    bool IsHungUp() const;

    // Gifts: a type the ped takes whatever its requirement (0 none), the
    // entry of the gift requirements it follows (-1 none), and whether it
    // took one. Types from 22 up are refused while a mission runs.
    int32_t m_nAcceptableGiftType = 0;
    bool m_bAcceptedGift = false;
    bool m_bCanAcceptGift = false;
    int32_t m_nGiftRequirementIndex = -1;
    static constexpr int kFirstMissionRestrictedGift = 22;
    void SetGiftRequirementIndex(int index);
    bool IsNoGiftRequired() const;
    void SetAcceptableGiftType(int type) { m_nAcceptableGiftType = type; }
    void SetCanAcceptGift(bool can) { m_bCanAcceptGift = can; }
    int GetAcceptableGiftType() const;
    bool WillAcceptGift() const;
    void SetAcceptedGift(bool accepted);

    // The icon over the ped's head (0 none; 6 clears itself) and whether a
    // marker stands for it this frame.
    int32_t m_nOverheadIcon = 0;
    bool m_bOverheadMarkerPlaced = false;
    void SetOverheadMarker(int icon);
    void UpdateOverheadMarker();

    bool m_bReserveSpotSet = false;
    CVector m_vecReserveSpot;
    void SetReserveSpot(const CVector& spot);

    void SetPOI(void* poi);
    // True when a point of interest was let go.
    bool ClearPOI(bool release = false);
    void ClearStimulus(CStimulus* stimulus);

    // The ped pool's slot, in the world or the player's ped.
    bool IsPointerValid() const;
    static bool IsPedPointerValid_NotInWorld(const CPed* ped);
    static bool IsPedPointerValid(const CPed* ped);

    // Bit 0 and bit 1: gravity applies only while both are set; bit 1 also
    // marks the ped active.
    uint8_t m_nGravityFlags = 3;
    // Set by scripts (and by a reload of the special entities, which holds
    // peds still while it settles).
    bool m_bAsleep = false;
    bool IsEffectedByGravity() const { return (m_nGravityFlags & 3) == 3; }
    void SetEffectedByGravity(bool on, bool second);
    CVector m_vecTeleportPosition;
    void Teleport(CVector position) override;

    // The collision spheres (0 to 2) and attack spheres (3 to 5): their
    // skeleton bones and radii.
    static constexpr int kNumCollisionSpheres = 3;
    int32_t m_aCollisionBones[kNumAttackSpheres] = {-1, -1, -1, -1, -1, -1};
    float m_aCollisionRadii[kNumAttackSpheres] = {};
    CVector GetCollisionSpherePos(int i) const;
    float GetHeight() const override;
    float GetWidth() const override;
    float GetAvoidRadius() const override;
    float GetDistanceFromPoint(const CVector& point) const override;
    CVector GetClosestPoint(const CVector&) const override { return GetPosition(); }
    float GetMyDistanceToPlayer() const;
    // The shared model for the posture: crouching, crawling or standing;
    // UpdateColModel installs it in the model's description.
    CColModel* GetPostureColModel() const;
    void UpdateColModel();
    // Drops to the ground below (searched from 1 above), when there is one.
    void ResetToGround();
    void FlagToDestroyWhenNextProcessed() override;

    // Attitudes by ped type: the ped's own set first, then the global
    // table; dispassionate (2) without a set.
    void ResetAttitudes();
    void SetAttitudeTo(int pedType, int attitude);
    int GetAttitudeTo(int pedType) const;
    int GetAttitudeTo(const CPed* other) const;

    // Rendering and animation hooks.
    // The animated render object the ped carries (m_pAnimInstance).
    AM_RenObj m_animObject;
    // Animation groups the ped keeps resident: each reference is dropped
    // once it has gone unused for 20 seconds.
    static constexpr int kNumAnimGroupRefs = 4;
    static constexpr float kAnimGroupRefSeconds = 20.0f;
    struct AnimGroupRef {
        int32_t group = -1;  // -1: free
        float secondsLeft = 0.0f;
    };
    AnimGroupRef m_aAnimGroupRefs[kNumAnimGroupRefs];
    // Nothing when the group is held already or all four are in use.
    void AddAnimGroupReference(int group);
    void RemoveAnimGroupReference(int group);
    // Every held group let go (hit reactions and Clear do this).
    void RemoveAnimReferences();
    // The per-frame count-down.
    void UpdateAnimGroupReferences();

    bool ShouldUpdateAnim() override;
    void UpdateAnim() override;
    void UpdateAnimPreRender() override;
    bool CollidePostAnimUpdate() override;
    // The spine control after the animation pass.
    void PostAnimProcessTracking();
    void PreRender() override;
    void Render() override;
    // The held flashlight's beam, from the ped's "FxNode" socket.
    void UpdateFlashLight();
    static constexpr float kFlashLightRange = 6.0f;
    // A non-player in a car (not on a bike) is not drawn beyond this, times
    // the camera's distance scale.
    static constexpr float kInCarDrawDistance = 25.0f;
    // The held weapon's alpha for the ped's: it fades out faster.
    static int WeaponAlphaFor(int pedAlpha);
    bool IsNeverOffScreen() const override;
    bool HoldsLitFlashlight() const override;
    // Riders' bones wobble with their vehicle's speed.
    static inline bool s_bRidingWobble = true;
    void DoSkateBoardEffect();

    // Motion blur of the ped, its held weapon and its two accessories.
    // AllocateMotionBlurMemory must run before the blur is started.
    void AllocateMotionBlurMemory(int frames);
    void SetMotionBlur(float spacing, float second, int frames, float startFade, float endFade, int count,
                       int* joints);
    // Off lets the trail play out: Render clears m_bUseMotionBlur once
    // the body's trail is gone.
    void SetUseMotionBlur(bool on);
    void DeleteMotionBlurs();
    bool m_bUseMotionBlur = false;
    CClumpMotionBlur* m_pBodyBlur = nullptr;
    CClumpMotionBlur* m_pWeaponBlur = nullptr;
    CClumpMotionBlur* m_apAccessoryBlur[2] = {};
    uint8_t m_nAttachmentAlpha = 255;
    // Where pushes and teleports send the ped; the driven locomotion of
    // UpdateAnimPreRender walks it there while a joint group moves it.
    CVector m_vecPushTarget;
    bool m_bDrivenLocomotion = false;

    // The motion controller and its drivers on the ped.
    // Binds the IK effectors of the render object's chains: legs "RightLeg"
    // and "LeftLeg", arms "Right" and "LeftArm" (each arm to its reach
    // driver), then the motion controller's.
    void InitEffectors();
    static constexpr int kNumEffectors = 4;  // right leg, left leg, right arm, left arm
    AM_IKEffector* m_apEffectors[kNumEffectors] = {};
    // Set while joint group A or B of the motion controller is active.
    bool m_bMotionControllerAdjusting = false;
    // The render object's post-animation step: the motion controller.
    static void AnimProcControlCB(AM_RenObj* object, void* ped);
    // The callback's floor-motion and reach drivers, by the ped's flags.
    void UpdateMotionDrivers();

    // What the motion controller and its drivers read of and do to the ped.
    AM_RenObj* GetMotionObject() override { return m_pAnimInstance; }
    bool IsMotionFlagSet(int flag) const override { return m_PedFlags.Get(flag); }
    CMatrix GetPlacementMatrix() const override;
    CMatrix GetSceneGraphMatrix() override;
    CVector GetMotionVelocity() const override { return m_vecMoveSpeed; }
    MotionPed* GetAllyLeader() const override;
    MotionPed* GetAllyFollower() const override;
    AM_IKEffector* GetArmEffector(int arm) const override;
    ReachDriver* GetReachDriver(int arm) const override;
    bool GetAnchorVehicle(CMatrix* matrix, CVector* offset) const override;
    bool IsAnchorVehicleUnderfoot() const override;
    bool HasStandingEntity() const override;
    CVector GetWalkableGroundNormal() const override;
    bool GetFootProbeContact(int probe, CVector* normal) const override;
    void SetMotionControllerAdjusting(bool on) override { m_bMotionControllerAdjusting = on; }
    void ApplyMotionFixUp(const CMatrix& upright, float heading, const CVector& velocity) override;

    // Motion tracks and the motion controller.
    // What the motion tracks read: the companion's cycle record (null
    // without one), a stat, and the motion intention.
    AnimationCycleInfo* GetAnimationCycleInfo() override;
    float GetMotionStat(int stat) const override { return static_cast<float>(GetStat(stat)); }
    CVector GetMotionIntentionDirection() const override;
    float GetMotionIntentionSpeed() const override { return GetMotionSpeed(); }

    // Health, damage and hit reactions.
    // Damage never takes health below the floor (m_fMinHealth); reaching
    // zero tells a mission-critical ped's script once.
    void DecreaseHealth(float amount);
    // Nothing for a dead ped or one above its ceiling.
    void IncreaseHealth(float amount);
    // Calls the mission-critical callback once (force: even when dead) and
    // releases it.
    void OnMissionCritical(bool force);
    // Notes the attack, then takes the damage unless hits are disabled or
    // the ped is invulnerable (to the attacker); true when taken.
    bool applyDamage(float damage, CPed* attacker);
    bool DamagePedNoReaction(float damage, CPed* attacker) { return applyDamage(damage, attacker); }
    // The ped whose counted hit this one took last, kept by its memory.
    void RememberHitByPed(CPed* ped) { m_PedTarget.RememberHitByPed(ped); }
    CPed* GetHitByPed() const { return m_PedMemory.m_pHitByPed.Get(); }
    // The side flags of a hit from heading h (0 ahead, positive on the left):
    // a driver gets one of the four, anyone else front or rear and the side,
    // none for a blow along the centre line.
    static void SetHitSides(HitRecord& record, float h, bool driver);
    // The player tuning's scale of a player's bare-handed blows by his
    // physical state.
    static float PhysicalStateDamageScale();
    // A player riding a vehicle's back lets go of it; no other ped rides one.
    virtual void KnockOffBackOfVehicle() {}
    // An exit objective at the head of the ped's queue.
    bool TellToLeaveVehicle() override;
    // A hit's damage after the attacker's given and the victim's taken
    // multipliers for its kind: given rounds up, taken rounds down.
    static float ScaleHitDamage(float damage, const CPed* attacker, const CPed& victim, bool recordFlag, int weapon,
                                CollisionType type);
    // One statistic for a hit the player gave, by the weapon.
    void TrackStats(int weaponModel, bool flag);
    // Set by script: called once with the ped's unique id.
    ScriptFunction m_MissionCriticalCallback;
    // Set by script (stealth behaviour): called with the ped's unique id on
    // sight of the player and on hearing something.
    ScriptFunction m_OnSightOfPlayerCallback;
    ScriptFunction m_OnHearingCallback;
    // The two head-tracking parametric values (yaw, pitch; 0 to 1), worked
    // out each frame from the head's socket by CalcHeadParametricTimes.
    float m_afHeadTrackParametric[2] = {0.5f, 0.5f};
    void CalcHeadParametricTimes();
    // The face of a talking ped: made on, deleted off (and with the ped).
    void SetFacialAnimControl(bool on);
    PedFacialAnimControl* GetFacialAnimControl() const { return m_pFacialAnimControl; }
    PedFacialAnimControl* m_pFacialAnimControl = nullptr;
    // What the animation callback does with the floor-motion and reach
    // drivers: the floor motion runs, or is held, or goes; an arm reaches
    // (which by the side), or its driver is added afresh (which by the
    // refresh side). The first four follow the ped's flags each frame
    // (SyncMotionDriverFlags): the ground tilts a skating ped unless tilting
    // is forbidden, which holds it; holding hands reaches, by the hand side.
    bool m_bFloorMotion = false;
    bool m_bFloorMotionHold = false;
    bool m_bReach = false;
    bool m_bReachSide = false;
    bool m_bReachRefresh = false;
    bool m_bReachRefreshSide = false;
    void SyncMotionDriverFlags();

    // Meters, money and punishment points.
    // Small offences while warned count as warnings; large ones end the
    // warning stage. Dogs, rats and the punch bag never take points.
    void IncWarningPoints();
    // Points held 5 s (30 s past the second alert level), capped at the
    // third.
    void SetPunishmentPoints(int n);
    void SetPunishmentHoldTimer(int ms);
    // No points: dogs, rats and the punch bag.
    bool TakesNoPunishment() const;
    static inline PedPunishmentTuning ms_PunishmentTuning;
    // Per frame: the points decay once the hold has passed while no
    // authority sees the ped.
    virtual void UpdatePunishmentPoints();
    virtual void IncPunishmentPoints(int n);
    // The special meter: whole orbs (m_nSpecialPoints) and the charge
    // towards the next (m_fSpecialCharge). Charge earned by play pays out
    // at once and pauses regeneration; a regenerated orb pays out later.
    static constexpr uint32_t SpecialBarDelay = 1000;  // ms
    static constexpr uint32_t SpecialOrbDelay = 3000;  // ms
    static constexpr float kSpecialPerOrb = 200.0f;
    static constexpr int kMaxSpecialOrbs = 5;
    uint32_t m_nSpecialRegenResumeTime = 0;  // ms
    uint32_t m_nSpecialOrbTime = 0;          // ms; 0 = no orb waiting
    void AddSpecialPoints(int n);
    float GetSpecialMax() const;
    // value / 200 orbs (at most 5) and value mod 200 charge.
    void SetSpecial(int value);
    void SetSpecialRate(float rate) { m_fSpecialRate = rate; }
    void IncreaseSpecial(float amount, bool regenerating);
    void UpdateSpecial();
    // The sprint reserve, between 0 and the model's stat 16.
    static constexpr float kInfiniteSprintCheatValue = 200.0f;
    // Set while the infinite-sprint cheat is on; the player's reserve stays full.
    static inline bool s_bInfiniteSprintCheat = false;
    // Set while the one-shot-kill cheat is on: a player's hit empties any
    // other ped's health. No cheat sequence switches it on.
    static inline bool s_bOneShotKillsCheat = false;
    void SetSprintRate(float rate) { m_fSprintRate = rate; }
    void IncreaseSprint(float amount);
    void UpdateSprint();
    // The action timer, in game seconds.
    float m_fActionTimerEnd = 0.0f;
    void SetActionTimer(float seconds);
    bool IsActionTimerRunning() const;
    // The conversation stance the stance track sets (status 0 none, mood 2
    // neutral); the conversation status and mood conditions read it.
    int32_t m_nConversationStatus = 0;
    int32_t m_nConversationMood = 2;
    // 0 while the ped stands in its neutral state.
    int32_t m_nNeutralStateWord = 0;
    // Money in cents: always a multiple of 25 and never above the cap.
    static constexpr uint32_t kMoneyStepCents = 25;
    static constexpr uint32_t kMoneyCapCents = 10000000;
    uint32_t m_nMoneyCents = 0;
    void AddMoneyInCents(uint32_t n);
    void SubtractMoneyInCents(uint32_t n);
    bool HasMoneyCarriedInCents(uint32_t n) const { return m_nMoneyCents >= n; }
    void SetMoneyCarriedInCents(uint32_t n);
    // A negative speed asks for the default: stat 24 / 100 in a vehicle,
    // else 1.1.
    float GetAdjustedSpeed(float speed) const;

    // Attitudes, bumps, pushes and dives.
    // Bumps: the player walking or skating into another ped gives a slight
    // bump or a shove, by his 2D speed against these thresholds.
    struct BumpThresholds {
        float slight, shove;
    };
    static constexpr BumpThresholds kBumpDefault{0.2f, 0.28f};
    static constexpr BumpThresholds kBumpAllyOrMinigame{0.1f, 0.1f};
    static constexpr BumpThresholds kBumpSkating{0.06f, 0.09f};
    static constexpr float kBumpPushOffset = 0.4f;
    static BumpThresholds GetBumpThresholds(const CPed* bumper, const CPed* victim);
    // The bumper's side of a bump; sound and speech are set by a shove.
    static void TestBump(CPed* bumper, CPed* victim, bool& sound, bool& speech, bool& female);
    void BumpIntoThisPed(CPed* other);
    // Dives: a vehicle asks a ped in its way to dive aside, unless a hit
    // reaction holds dives off.
    CVehiclePtr m_pDiveVehicle;
    static constexpr float kDiveSteerThreshold = 0.05f;
    void SetEvasiveDive(CVehicle* vehicle);
    // 1 to dive one way, 0 the other: the way the vehicle steers, else
    // away from its side the ped stands on.
    int GetDiveType() const;
    // The skateboard's trail on the ground surfaces that show it.
    static bool LeavesSkateTrailOn(int surface);

    // Anchoring, the grappling hook and vehicle warps.
    // The car the ped holds on to (skitching) and the grip's offset in the
    // car's frame (x across, y along, z up). Towing runs while flag 94 is
    // set and the car exists.
    CVehiclePtr m_pAnchorVehicle;
    CVector m_vecAnchorOffset;
    // Grabs the rear or the roof of a car just ahead (behind, with flag
    // 93); false, and no anchor, when none can be held.
    bool AttemptAnchorToVehicle();
    // One frame of towing, in place of ApplyMoveSpeed.
    void ApplyAnchorToVehicleForces();
    // A spring along dir at point (relative to the ped): ratio 1 is at rest;
    // onlyStretched acts only beyond it.
    void ApplySpringForceForAnchor(float stiffness, CVector& dir, CVector& point, float ratio, float scale,
                                   bool onlyStretched);
    // The grapple hook: a short vertical probe ahead of the ped, and the
    // matrix (right, forward, up, position) at the surface it finds. The
    // flags: test buildings, test objects, ignore animated props, ignore
    // animated props that cannot be climbed.
    void GrapplingHookCast(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable);
    // Casts at most once a frame (the ped update clears the cast-done byte).
    const CMatrix& GetGrappleHookFree(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable);
    void AnchorGrappleHook(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable);
    const CMatrix& GetGrappleHookAnchor() const { return m_GrappleHookAnchor; }
    CMatrix m_GrappleHookFree;
    CMatrix m_GrappleHookAnchor;
    bool m_bGrappleCastDone = false;

    // Warps into, onto and out of vehicles, without an enter or exit
    // animation. The vehicle code sets m_bInVehicle; the seat is -1 when
    // none.
    bool m_bInVehicle = false;
    int32_t m_nSeatIndex = -1;
    // As driver only into a free seat 0; as passenger only into seat 1,
    // free, while the car has room. A bike goes to WarpPedOnBike.
    void WarpPedIntoCar(CVehicle* vehicle, bool driver);
    void WarpPedIntoCar(CVehicle* vehicle, int seat);
    void WarpPedOnBike(CVehicle* bike);
    void PutOnBike(CVehicle* bike);
    void WarpPedOutOfCar();
    // The ped held to its seat (after every warp and each frame in a
    // vehicle), or a player to the back of the vehicle he rides on.
    void SetPedPositionInCar();
    // The vehicle whose back a player rides on; null for other peds.
    virtual CVehicle* GetFixedToBackOfVehicle() const { return nullptr; }
    // The ride node of "Act/Vehicles.act" for a vehicle: the car ride, or
    // a bike's by its class.
    static const char* RideNodeFor(const CVehicle* vehicle);

    // Spine control.
    // Turns the spine and head towards what the ped looks at.
    PedSpineControl m_SpineControl{this};

    // AI parts.
    // What the ped is told to do, head first.
    ObjectiveQueue m_ObjectiveQueue{this};
    SteeringBehaviour m_SteeringBehaviour{this};
    // Sight: the vision cone, the eye and a cache of answers.
    PedSense m_PedSense{this};
    // Combat coordination: zones, fight tokens and rights around this ped.
    PedCombat m_PedCombat{this};
    // Set by a script: the ped perceives no stimulus.
    bool m_bIgnoreStimuli = false;
    // A stealth mission's ped: it cannot see the player beyond its vertical
    // sight limit.
    bool m_bStealthMissionPed = false;
    // Greetings, taunts and the other social exchanges.
    CPedSocial m_PedSocial{this};
    NPathFinding::CNavigablePathFollower m_PathFollower{this};
    // Above 0 the ped never steps aside for others (tracks and scripts raise it).
    int32_t m_nMoveOutOfWayLock = 0;
    // Where the ped last heard something worth investigating.
    CVector m_vecHeardPosition;
    // Set by scripts: the scenario objective's flag and its second word.
    int32_t m_nScenarioObjFlag = 0;
    int32_t m_nScenarioObjWord = 0;
    // The ped a script told this one to guard; null when none or gone.
    RefPtr<CPed> m_pGuardedPed;
    // The dock the ped flees to or appears from; null when none.
    CDockLocation* m_pDockLocation = nullptr;
    // A dock location handed over and not yet walked to by the ped's tree.
    bool m_bDockRequested = false;
    // The point the ped's head turns to; the zero vector when none.
    CVector m_vecLookAtPoint;

};

// The ped controlled by pad 0: the player ped sets itself; null when none.
inline CPed* g_Controller0Ped = nullptr;
// The ped controlled by pad 1 (the second player); null when none.
inline CPed* g_Controller1Ped = nullptr;

// Holding hands, leader first: a pair joins hands within reach and lets go
// when either is hit, busy or too far.
void SetHandHolding(CPed* leader, CPed* follower);
// Whether the ground ahead (offset from pos) blocks a slide: true unless the
// three probes find ground near pos's height, one of it walkable.
void TestForCurb(CVector pos, CVector offset, bool& blocked);
// Lifts the effector's foot onto the contact's plane, or releases it.
void IKEffectorCollisionConstraint(CPed* ped, CColPoint* contact, AM_IKEffector* effector);
// How far q lies above the plane through p with normal n, scaled by n.z.
float VertialDistanceAboveHalfSpace(CVector n, CVector p, CVector q);
// A vertical probe from above to below a joint of the object.
bool GetGroundCollisionConstraint(AM_RenObj& object, unsigned int joint, CColPoint& contact, float up, float down);
