#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Quaternion.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/peds/HitRecord.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedFlags.h"
#include "game/ai/PedAlly.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PedSense.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/world/AccessoryContainer.h"
#include "game/world/EntityLighting.h"
#include "game/physics/Physical.h"

struct AM_IKEffector;
struct AM_RenObj;
class CAttitudeSet;
class CMotionController;
class CPedActionTree;
class CPedStatProfile;
class CStimulus;
class CWeapon;
class CWeaponInventory;
class EntityEffectKeeper;
class FloorMotionDriver;
class ReachDriver;
class TargetingSystem;

// Every character of the world, the player included: a physical entity with
// its flags, stats and the companions it takes from their pools when made.
// A companion whose pool is full stays null, and every user checks it.
class CPed : public CPhysical {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pPedPool->New(); }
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
    // The per-life state back to its start; companions are kept.
    void Clear();
    // Out of range: 0 read, nothing written.
    int GetStat(int stat) const { return stat >= 0 && stat < kNumStats ? m_aStats[stat] : 0; }
    void SetStat(int stat, int value) {
        if (stat >= 0 && stat < kNumStats) m_aStats[stat] = value;
    }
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
    int32_t m_nStealthBehaviour = 1;
    float m_fLastGroundHeight = 0.0f;
    CVector m_vecLastGroundedPosition;
    float m_fCurrentHeading = 0.0f;
    CVector m_vecNewVelocity;
    float m_fGravityFactor = 0.016f;
    float m_fPowerSlide = 0.0f;
    int32_t m_nPowerSlideState = 0;
    int32_t m_nTimeOfDeath = 0;  // ms
    CVehiclePtr m_pLastVehicle;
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
    float m_fVisionRange = 0.0f, m_fBaseVisionRange = 0.0f;
    float m_fVisionAngle = 0.0f;  // radians
    int32_t m_nCombatValue = 0;
    int32_t m_nFightClass = 0;
    float m_fPendingFallDamage = 0.0f;
    CPed* m_pFallDamageCredit = nullptr;
    float m_fDamageGivenMultiplier = 1.0f, m_fDamageTakenMultiplier = 1.0f;
    float m_fUnarmedDamageGivenMultiplier = 1.0f, m_fUnarmedDamageTakenMultiplier = 1.0f;
    float m_fSpecialDamageGivenMultiplier = 1.0f, m_fSpecialDamageTakenMultiplier = 1.0f;
    int32_t m_nPunishmentPoints = 0;
    uint32_t m_nPunishmentHoldTime = 0;
    int8_t m_nWarningCount = 0;
    void* m_pPedGroup = nullptr;
    void* m_pCurrentPOI = nullptr;
    void* m_pPreviousPOI = nullptr;
    CStimulus* m_pCurrentStimulus = nullptr;

    // What the player's collision keeps between frames; a player's Clear
    // resets it.
    static inline bool gPlayerLockedOntoWall = false;
    static inline bool gPlayerInCorner = false;
    static inline int32_t gNumPlayerLateralShifts = 0;
    static inline CVector gPlayerWallHistoryNormal;
    static inline bool gPlayerIsSwimming = false;
    static inline bool gSuppressPlayerCombatSphere = false;
    static inline int32_t gPlayerFallenThroughCounter = 0;
    static inline float gPlayerCornerLineRatios[2] = {1.0f, 1.0f};
    ActionIntention* GetActionIntention() { return &m_ActionIntention; }
    void SetupLighting() override { EntityLighting::AsPed(GetPosition()); }

    // interim(game/peds): only the action controller of the ped's action-tree
    // companion, with its context; the task and facial controllers, the
    // companion's per-frame update, the grapple and targeting behind the
    // fields below come with the peds.
    ActionContext* GetContext() override { return &m_ActionContext; }
    ActionController* GetActionController() { return &m_ActionController; }
    CPed* GetGrappleTarget() const { return m_pGrappleTarget; }
    void SetGrappleTarget(CPed* target) { m_pGrappleTarget = target; }
    void SetGrappleRCV(bool receiver, bool flag) {
        m_bGrappleRCV = receiver;
        m_bGrappleRCVFlag = flag;
    }
    ActionController m_ActionController;
    ActionContext m_ActionContext;
    // Reads null once the grappled ped is gone.
    CPedPtr m_pGrappleTarget;
    bool m_bGrappleRCV = false;
    bool m_bGrappleRCVFlag = false;
    // The prop the ped targets (doors it works).
    CEntity* m_pTargetProp = nullptr;

    // interim(game/peds): the state words the player input handler reads.
    ActionIntention m_ActionIntention;
    bool m_bIsCrouching = false;
    bool m_bIsCrawling = false;
    int m_SkateboardState = 0;  // non-zero while riding a skateboard
    // The ped's type, from its model (13 and 14 are the player peds).
    int32_t m_nPedType = 0;
    int GetPedType() const { return m_nPedType; }

    // interim(game/peds): what the world queries and explosions read of a
    // ped. Without a skeleton, each attack sphere is the ped's position
    // plus a settable offset, with the ped sphere radius; the action
    // controller's reported name is a settable text; a hit reaction only
    // records itself.
    bool m_bIsDead = false;
    // The pool slot; a civilian adds 256 times its creation count, so an id
    // outlives the slot's reuse.
    uint32_t m_nUniqueId = 0;
    uint32_t GetUniqueId() const { return m_nUniqueId; }
    uint8_t m_nExplosionExempt = 0;
    // The vehicle the ped is in; reads null once the vehicle is gone.
    CVehiclePtr m_pMyVehicle;
    int32_t m_nPedState = 0;
    // Who made the ped (see the constructor).
    uint8_t m_nCreatedBy = 0;
    // Made by the population or following a patrol path.
    bool IsAmbient() const { return m_nCreatedBy == 1 || m_nCreatedBy == 4; }
    static constexpr int kNumAttackSpheres = 6;
    CVector m_aInterimAttackSphereOffset[kNumAttackSpheres];
    const char* m_pInterimControllerName = "";
    // False for a sphere the ped does not have (index outside 0 to 5, or
    // cleared in m_nInterimAttackSphereMask).
    bool GetAttackSphere(int i, CVector* centre, float* radius) const;
    uint8_t m_nInterimAttackSphereMask = 0x3F;
    const char* GetActionControllerName() const { return m_pInterimControllerName; }
    // interim(game/peds): the hit reaction traces itself, keeps what it was
    // given in m_InterimLastHit, counts itself and answers
    // m_bInterimTakesHits.
    bool PlayHitReaction(float damage, float, CPed* by, int weapon, CVector*, CVector*, ActionNode*, bool,
                         const char*, bool, float, float, bool, bool, bool, int piece, float,
                         CollisionType type) override;
    bool m_bInterimTakesHits = false;
    struct InterimHit {
        float damage = 0.0f;
        CPed* by = nullptr;
        int weapon = 0;
        CVector position, vector;
        ActionNode* node = nullptr;
        const char* name = nullptr;
        float paramA = 0.0f, paramB = 0.0f;
        bool flags[4] = {};  // A, B, C, D
        int piece = 0;
    };
    InterimHit m_InterimLastHit;
    int m_nInterimHits = 0;
    // interim(game/peds): the height a spherical foot rests above a ground
    // contact of that slope: the ped sphere radius times (1 / normal z - 1).
    static float AdjustCollisionLineUpwardAsSphere(float normalZ);
    // interim(game/peds): pushing a ped out of a mover's way only records
    // itself.
    void CollideWithPedAndPush(CEntity* mover, CColModel* model, CMatrix& matrix, CVector& move, float reach);
    // interim(game/peds): the dodgeball and own-projectile rules come with
    // peds; no collision is switched off.
    bool SwitchOffCollisionBetweenPedAndWeapon(CEntity*) const { return false; }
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

    // interim(game/peds): the collision switches of the physical step, the
    // ped type and the direction classes of hits. No contact is switched off
    // and the type is a settable field; the target is the memory's.
    static inline bool gFullBodyCollisionCheck = false;
    bool SwitchOffCollisionBetweenPeds(CEntity*) const { return false; }
    bool SwitchOffCollisionBetweenRiderAndVehicle(CEntity*) const { return false; }
    bool SwitchOffCollisionBetweenPedAndObjectiveVehicle(CEntity*) const { return false; }
    bool IsPlayer() const { return pedcategory::IsPlayerType(m_nPedType); }
    bool IsPlayerPed() const override { return IsPlayer(); }
    CEntity* GetTarget() const { return m_PedMemory.GetTarget(); }
    void NoteTouched(CEntity* other) override {
        if (other != nullptr && GetTarget() == other) m_bTouchedTarget = true;
    }
    bool m_bTouchedTarget = false;
    // The quarter (0 ahead, 1 left, 2 behind, 3 right) of a horizontal
    // offset in the ped's frame.
    int GetLocalDirection(const CVector2D& offset) const;

    // Loads the ped types.
    static void Initialise();
    // interim(game/peds): the action tree has no trees to set up yet.
    void InitActionTree();
    // Clear, then the stat profile again (the ped's own).
    void Reset();
    // interim(game/peds): the ped's action tree is only its controller, so
    // clearing the tree stops the controller; no tree or task-tree root is
    // kept, so there is none to reset.
    void ClearActionTree() { m_ActionController.Stop(); }
    ActionNode* GetActionTreeRoot() const { return nullptr; }
    ActionNode* GetTaskTreeRoot() const { return nullptr; }
    void ResetActionTree() {}
    void ResetPedTaskTree() {}

    // interim(game/peds): what the game logic reads and sets when the player
    // is revived: health, the hiding-prop flag, the entity holding the ped
    // (a carry or hold; null when none), the vehicle; playing a node and
    // shutting the weapon down only name themselves.
    float m_fHealth = 100.0f;
    float m_fMaxHealth = 100.0f;
    void SetHealth(float health) { m_fHealth = health; }
    bool m_bInStealthProp = false;
    CEntity* m_pHeldBy = nullptr;
    bool IsInLiquid() const { return (m_nPhysicsFlagsA & kPfaInLiquid) != 0; }
    // A vehicle also becomes the last vehicle.
    void SetVehicle(CVehicle* vehicle) {
        m_pMyVehicle = vehicle;
        if (vehicle != nullptr) m_pLastVehicle = vehicle;
    }
    void SetActionNode(const char* node, const char* file);
    void ShutDownCurrentWeapon();

    // interim(game/peds): what the world pass reads and calls of a ped: the
    // creation type (1 ambient), the keep field, the transport link and the
    // previous position are plain fields, whether it may be deleted is a
    // settable answer (never for the pad-0 ped), a teleport moves the ped
    // and files it again, and the seat placement and the tracking step
    // after the animation pass only name themselves.
    uint8_t m_nKeep = 0;
    CEntity* m_pTransportLink = nullptr;
    CVector m_vecPreviousPosition;
    bool m_bInterimCanBeDeleted = true;
    bool CanBeDeleted() const;
    void Teleport(CVector position) override;
    void SetPedPositionInCar();
    void PostAnimProcessTracking();

    // interim(game/peds): what the collision and motion-blur tracks read
    // and write of a ped. The hit record, memory, accessory containers and
    // attack words are plain members; the targeting system is a settable
    // pointer; the special meter only adds up; in a vehicle means having
    // one; the grapple kind is a plain word; the clump blur only keeps what
    // it was asked (the blur itself is the render side's).
    HitRecord m_HitRecord;
    PedMemory m_PedMemory{this};
    PedMemory* GetPedMemory() { return &m_PedMemory; }
    TargetingSystem* GetTargetingSystem() const { return m_pTargetingSystem; }
    bool IsInVehicle() const { return m_pMyVehicle != nullptr; }
    // The vehicle this ped is in, as an entity; null when on foot.
    CEntity* GetVehicleEntity() const;
    float m_fInterimSpecial = 0.0f;
    void IncreaseSpecial(float amount, bool) { m_fInterimSpecial += amount; }
    int32_t m_GrappleKind = 0;
    // 0 none, 1 before the strike window, 2 in it, 3 after it.
    int32_t m_AttackPhase = 0;
    uint32_t m_nAttackPhaseEndTime = 0;  // game-clock milliseconds
    bool m_bCollisionStarted = false;
    int32_t m_AttackWord = 0;
    int32_t m_InAttackWord = 0;
    void AllocateMotionBlurMemory(int frames) { m_nInterimBlurMemoryFrames = frames; }
    void SetMotionBlur(float spacing, float second, int frames, float startFade, float endFade, int count,
                       int* joints);
    void SetUseMotionBlur(bool on) { m_bInterimUseMotionBlur = on; }
    struct InterimBlur {
        float spacing = 0.0f, second = 0.0f;
        int frames = 0;
        float startFade = 0.0f, endFade = 0.0f;
        int count = 0;
        int joints[4] = {};
    };
    int m_nInterimBlurMemoryFrames = 0;
    InterimBlur m_InterimBlur;
    bool m_bInterimUseMotionBlur = false;

    // interim(game/peds): what area transitions set and call on the player:
    // the four flags are plain fields, the heading is the placeable's, the
    // motion intention is a direction the ped keeps, and the wall contact a
    // plain pointer.
    bool m_bInvulnerable = false;
    bool m_bImmuneToHitReactions = false;
    bool m_bCollidesWithPeds = true;
    bool m_bNoDamageOnNextFall = false;
    CEntity* m_pWallContact = nullptr;
    CVector m_vecMotionIntentionDirection;
    // Sets the heading and the motion direction at once.
    void SetPedHeading(float radians);
    void ReleaseGrappleTarget() { m_pGrappleTarget = nullptr; }
    // Along the ped's flat forward direction.
    void ResetMotionIntentionDirection();
    // Forgets the wall and collision contacts it recorded.
    void ClearContacts();

    // The nearby peds: rebuilt from the pool every 16 frames (or when
    // forced), kept in order cheaply between.
    static constexpr int kMaxNearbyPeds = 16;
    static constexpr float kNearbyPedRange = 30.0f;
    void BuildPedLists(bool force);
    // Sorts list[lo..hi] by distance from this ped.
    void SortPeds(CPed** list, int lo, int hi) const;
    int GetNumNearbyPeds() const { return m_nNumNearbyPeds; }
    // Null past the count or for a ped deleted since.
    CPed* GetNearbyPed(int i) const;
    CPedPtr m_aNearbyPeds[kMaxNearbyPeds];
    int32_t m_nNumNearbyPeds = 0;

    // Fading: a dead ped nobody needs fades out (flag 9) and any ped below
    // opaque fades back in, unless a caller fixed the alpha (flag 28).
    void UpdateFadeOut();
    void SetAlpha(int alpha, bool fixed);
    uint8_t GetAlpha() const { return m_nAlpha; }
    uint8_t m_nAlpha = 255;
    // Stops the ped's effects at once before it leaves the world.
    void Remove() override;

    // Action trees.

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
    // interim(game/peds): health regeneration only; the rest of health and
    // death comes with the hit reactions.
    void UpdateHealth();
    // interim(game/peds): a death only marks the ped dead and stamps the
    // time; the death reactions come with the hit reactions.
    virtual void OnDeath(bool, bool);
    // interim(game/peds): the special and sprint meters and the punishment
    // points are not kept yet; each step only names itself.
    void UpdateSpecial();
    void UpdateSprint();
    virtual void UpdatePunishmentPoints();
    // The action tree's per-frame value, copied after its update.
    float m_fActionTreeFrameValue = 0.0f;
    // The ally chain: the leader and follower partners.
    PedAlly m_PedAlly;
    float m_fLiquidSurfaceHeight = 0.0f;
    int32_t m_nLiquidKind = -1;
    float m_fVerticalDrift = 0.0f;
    // 2 asks for an evasive dive; below 0 a hit reaction blocks dives. Each
    // frame moves it one step towards 0.
    int8_t m_nDiveState = 0;
    // A blend value in [0, 1] moved by its rate per second.
    float m_fBlendValue = 0.0f;
    float m_fBlendRate = 0.0f;
    // When the ped last reached for a hand, in seconds.
    float m_fReachStartTime = 0.0f;
    bool m_bGrappleHookCastDone = false;
    bool m_bFrameFlag = false;  // a per-frame byte, cleared each update
    // The two fight spheres, in the ped's frame.
    struct FightSphere {
        CVector centre;
        float radius = 0.0f;
    };
    FightSphere m_aFightSpheres[2];
    // Bones and radii of the fight collision (0..2 collision, 3..5 attack).
    int32_t m_aCollisionBones[6] = {};
    float m_aCollisionRadii[6] = {};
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
    // Bit 0 the ped may fall, bit 1 it is active (collision is loaded under
    // it); gravity needs both.
    uint8_t m_nGravityFlags = 3;
    // Where the static collision candidates were last gathered; far away
    // forces a new gather.
    CVector m_vecGatherPosition{1000.0f, 1000.0f, 1000.0f};
    // What the ped stands on, as the collision step leaves it.
    CColPoint m_GroundColPoint;
    RefPtr<CEntity> m_pStandingEntity;
    uint8_t m_nSurfaceType = 0;
    bool m_bOnFlatEdge = false;
    bool m_bOnSteepEdge = false;
    static constexpr float s_FootCollFudgeDepth = 0.145f;
    static constexpr float footContactThreshold = 2.0f;
    static const float s_SurfaceSlipGrade;  // cos 45 degrees
    static const float s_SurfaceEdgeGrade;  // cos 20 degrees

    // Collision.

    // State and queries.

    // Rendering and animation hooks.

    // Motion tracks and the motion controller.

    // AI parts.
    // Sight: the vision cone, the eye and a cache of answers.
    PedSense m_PedSense{this};
    // Set by a script: the ped perceives no stimulus.
    bool m_bIgnoreStimuli = false;
    // A stealth mission's ped: it cannot see the player beyond its vertical
    // sight limit.
    bool m_bStealthMissionPed = false;

};

// interim(game/peds): the ped controlled by pad 0; null when none.
inline CPed* g_Controller0Ped = nullptr;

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
