// A ped's update of the frame: every part of the ped in one fixed order.
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "game/ai/StimulusBuffer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/MotionController.h"
#include "game/anim/ReachDriver.h"
#include "game/areas/LiquidManager.h"
#include "game/areas/TriggerManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SkateboardSound.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameState.h"
#include "game/core/StepStages.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

constexpr uint32_t kFlagStampInterval = 30000;  // ms
constexpr int kFreezeCreatedByScript = 2;
constexpr float kFreezeCheckRange = 80.0f;
constexpr int kFreezeProbeFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS;
constexpr float kFallenThroughDepth = -9.0f;
constexpr int32_t kFallenThroughFrames = 10;
// Measured from the surface down to the ped's position; the player also counts as swimming while
// the Swimming node plays.
constexpr float kSwimmingDepth = 1.2f;
constexpr unsigned kFallGroundQuery = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
constexpr int kRideOnCar = 0;
constexpr int kRideOnBike = 1;
// One of the two gravity bits that CPed::ApplyGravity requires, so clearing it suspends the ped's
// gravity.
constexpr uint8_t kGravityBitActive = 2;
// Stair surfaces rumble the pad; dock planks now and then.
constexpr uint8_t kStairSurfaces[] = {8, 35, 42, 56, 58};
constexpr uint8_t kSurfaceWoodDock = 59;
// The pair forms a margin for SetHandHolding: hands join within 1.1 and, once joined, hold up to
// 1.6.
constexpr float kHandReach = 1.1f;
constexpr float kHandHoldReach = 1.6f;
constexpr int kBankLoadMs = 2000;
constexpr int kNpcBankLoadMs = 5000;
constexpr int kPlayerBankLoadMs = 500;
constexpr float kWeaponBankRange = 10.0f;

// Uniform in [0, 1).
float PedUnitRandom() { return static_cast<float>(base::Random() - 1) / 2147483646.0f; }

// -1 stands for no weapon, so callers test for a negative value before treating the result as a
// model.
int EquippedWeaponModel(const CPed& ped) { return ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetModelIndex() : -1; }

bool IsRangedWeapon(int model) {
    for (int ranged : {MI_WEAPON_SLINGSHOT, MI_SUPERSLINGSHOT, MI_WEAPON_CHERRYBOMB, MI_WEAPON_DETONATOR,
                       MI_WEAPON_SPUDGUN, MI_WEAPON_SUPERSPUDGUN, MI_WEAPON_SPUDCANNON, MI_WEAPON_ROCKETLAUNCHER}) {
        if (model == ranged) return true;
    }
    return false;
}

bool ControllerPlays(CPed& ped, const char* node) { return ped.GetActionController()->IsPlaying(node, true, true); }

// Used by SetHandHolding, to keep hands apart for s_AttackDisEngageTime after an attack.
bool RecentlyAttacked(const CPed& ped) {
    return ped.m_PedMemory.AttackedWithin(CTimer::m_snTimeInMilliseconds, CPed::s_AttackDisEngageTime);
}

bool DriverActive(ReachDriver* driver) { return driver != nullptr && driver->IsActive(); }

}  // namespace

// Runs the ped's frame in a fixed order: sounds and social state, the two early exits (grabbed, or
// frozen over missing ground), the AI parts, physics, health and objectives, the action tree, then
// whatever depends on the tree's result. Work placed after an early exit is skipped on those
// frames, so anything a frozen or waiting ped needs must stand above it. Moving a step can make it
// read last frame's values.
void CPed::ProcessControl() {
    // A requested refresh does both lists at once. Otherwise the tests are chained, so a frame on
    // which both intervals would pass refreshes only the obstacles.
    if (m_PedFlags.Get(kPedFlagRefreshAvoidance)) {
        m_PathFollower.GetAvoidance().RefreshCloseObstacles();
        m_PathFollower.GetAvoidance().RefreshCloseDoors();
    } else if (CheckInterval(16)) {
        m_PathFollower.GetAvoidance().RefreshCloseObstacles();
    } else if (CheckInterval(8)) {
        m_PathFollower.GetAvoidance().RefreshCloseDoors();
    }
    if (CTimer::m_FrameCounter % 512 == 0) {
        m_PedFlags.Set(126, false);
        m_PedFlags.Set(127, false);
    }
    UpdateSoundBanks();
    const int weapon = EquippedWeaponModel(*this);
    // The test for a weapon of at least 0 keeps an unarmed ped, whose model is -1, from matching a
    // skateboard index that is itself negative.
    if (m_PedFlags.Get(kPedFlagSkateboarding) || (weapon >= 0 && weapon == MI_WEAPON_SKATEBOARD)) {
        SkateboarderState skate;
        skate.ped = this;
        skate.position = GetPosition();
        skate.forward = GetForwardVector();
        skate.moveSpeed = m_vecMoveSpeed;
        skate.turnSpeed = m_vecTurnSpeed.z;
        skate.powerSlide = m_fPowerSlide;
        skate.surface = m_nSurfaceTypeStandingOn;
        skate.player = IsPlayerPed();
        skate.inVehicle = m_pMyVehicle.Get() != nullptr;
        skate.riding = m_PedFlags.Get(kPedFlagSkateboarding);
        // The slide control is read from input only for the player; other riders get the full
        // value of 1.
        skate.slideControl = skate.player ? Platform_GetUserInputState(static_cast<UserInput::Type>(6), 0) : 1.0f;
        SkateboardSoundMgr::UpdateSkateboarder(skate);
        DoControlPadRumble();
    }
    {
        StepStages::Scope timing(StepStages::kAI);
        m_PedSocial.Update();
        m_PedSocial.TestForExitCondition();
    }
    // Grabbed: run after the grabber, in the world's second pass.
    if (m_bGrappleRCV && !GetFlag(kEfControlled9)) {
        SetFlag(kEfControlled9, true);
        return;
    }
    if (m_pMotionController != nullptr) m_pMotionController->Reset();

    // A ped kept whatever its distance (a script's, or a mission spawner's,
    // which the population never removes) waits, frozen, over ground that is
    // not streamed in, instead of falling through the world.
    const bool kept = m_nCreatedBy == kFreezeCreatedByScript || m_pSpawner != nullptr;
    if (!IsPlayer() && kept && m_pStandingOnEntity == nullptr) {
        CVector raised = GetPosition();
        raised.z += GetDistanceFromCentreOfMassToBaseOfModel();
        int area = CGameState::currArea;
        // Starts as whether collision for this spot is loaded. Far from the player, outdoors and
        // in the current area, that is not enough, and the probes below replace the answer with
        // whether ground was really hit.
        bool ground = CColStore::GetMyAreaCodeIfLoaded(CVector2D(raised.x, raised.y), &area);
        const CPed* player = FindPlayerPed();
        if (area == CGameState::currArea && CGameState::IsOutSide(area) && player != nullptr &&
            (player->GetPosition() - GetPosition()).Magnitude() > kFreezeCheckRange) {
            const float radius = CTempColModels::ms_PedSphereRadius;
            // The offset lies between 0.1 and the ped's sphere radius, and is never below 0.1 even
            // for a smaller radius. The second probe takes the opposite side and is cast only if
            // the first finds nothing.
            const float r = 0.1f + PedUnitRandom() * std::fmax(0.0f, radius - 0.1f);
            const CVector& p = GetPosition();
            CWorld::FindGroundZFor3DCoord(p.x + r, p.y + r, p.z, &ground, kFreezeProbeFlags);
            if (!ground) CWorld::FindGroundZFor3DCoord(p.x - r, p.y - r, p.z, &ground, kFreezeProbeFlags);
        }
        if (!ground) {
            SetFlag(kEfControlled9, false);
            // True only on the first frozen frame, because the bit is cleared inside. Without this
            // test the ped would be set to a raised position again on each frame and climb.
            if ((m_nGravityFlags & kGravityBitActive) != 0) {
                if (m_pMyVehicle != nullptr) {
                    m_pMyVehicle->SetIsStatic(true);
                } else {
                    SetPosition(raised);
                }
                m_PedFlags.Set(kPedFlagAsleep, true);
                m_nGravityFlags &= static_cast<uint8_t>(~kGravityBitActive);
                m_vecGatherPosition = CVector(1000.0f, 1000.0f, 1000.0f);
            }
            return;
        }
        // Ground is there, so the changes made on freezing are taken back: the vehicle is no
        // longer static, the ped is awake and its gravity bit is set.
        if (m_pMyVehicle != nullptr) m_pMyVehicle->SetIsStatic(false);
        m_PedFlags.Set(kPedFlagAsleep, false);
        m_nGravityFlags |= kGravityBitActive;
    }

    UpdateAnimGroupReferences();
    m_bReserveSpotSet = false;
    m_bGrappleCastDone = false;
    m_vecReserveSpot = GetPosition();
    // Cleared before the action tree runs, so the value copied to m_fActionTreeFrameValue after
    // the tree's update belongs to this frame. DoSliding reads that copy.
    if (m_pPedActionTree != nullptr) m_pPedActionTree->m_fFrameValue = 0.0f;
    // The random seed spreads the pruning, so that peds with different seeds tend to do it on
    // different frames out of each 32.
    if ((CTimer::m_FrameCounter + m_nRandomSeed) % 32 == 0) PruneReferences();
    UpdateColModel();
    m_bGrappleHookCastDone = false;
    checkPedInliquid();
    // Stuffing the player into a locker or a toilet is a critical hit.
    if (const CPed* grabbed = GetGrappleTarget();
        grabbed != nullptr && grabbed->IsPlayer() && (IsActionPlaying("StuffGrap") || IsActionPlaying("Toilet_Grab")))
        m_PedSocial.NotifyOnCritical();
    UpdateFadeOut();
    // Every 30 seconds or so the mark of having been hit by the player is forgotten, along with
    // flag 16. A hit just before the stamp runs out is therefore remembered only briefly.
    if (CTimer::m_snTimeInMilliseconds > m_nFlagStamp) {
        m_nFlagStamp = CTimer::m_snTimeInMilliseconds + kFlagStampInterval;
        m_PedFlags.Set(kPedFlagHitByPlayer, false);
        m_PedFlags.Set(16, false);
    }
    BuildPedLists(false);
    {
        StepStages::Scope timing(StepStages::kAI);
        m_PedAlly.Update();
        m_PedTether.Update();
        m_PedCombat.Update();
        m_PedSense.Update();
        m_PedCover.Update();
    }

    // Standing still on the ground, a non-player ped needs no physics.
    const bool resting = !IsPlayer() && m_PedFlags.Get(kPedFlagOnGround) &&
                         m_vecMoveSpeed == CVector(0.0f, 0.0f, 0.0f) && m_vecRootTranslation.x == 0.0f &&
                         m_vecRootTranslation.y == 0.0f && !m_PedFlags.Get(kPedFlagInAir);
    if (resting) {
        // CPhysical::ProcessControl is skipped on this path, so the collision flags and records
        // are cleared by hand; otherwise a resting ped would go on reporting old contacts.
        SetFlag(kEfControlled4, false);
        SetFlag(kEfShifted, false);
        SetFlag(kEfControlled9, false);
        SetFlag(kEfHitFixed, false);
        SetFlag(kEfCollidedThisFrame, false);
        m_nNumCollisionRecords = 0;
        FlushDamagedPieceRecord();
    } else {
        CPhysical::ProcessControl();
    }
    // Counts towards zero from either side, one per frame: 3 becomes 2 and -3 becomes -2.
    if (m_nDiveState > 0) {
        --m_nDiveState;
    } else if (m_nDiveState < 0) {
        ++m_nDiveState;
    }
    if (!m_bIsRat) UpdateSpecial();
    if (m_pMyVehicle != nullptr || m_bIsDead) RemoveAndAdd();
    // m_fLastGroundHeight is renewed only on frames when the ped is not in the air, so during a
    // fall it keeps the height the fall began from, which UpdateInTheAir measures against.
    if (m_PedFlags.Get(kPedFlagInAir)) {
        UpdateInTheAir();
    } else {
        m_fLastGroundHeight = GetPosition().z;
    }
    // A position still at the uninitialised mark is filled in even in mid-air, so that later
    // readers get a real place.
    if (m_vecLastGroundedPosition.x >= UNINITIALISED_POSITION.x || !m_PedFlags.Get(kPedFlagInAir)) {
        m_vecLastGroundedPosition = GetPosition();
    }
    UpdateHealth();
    {
        StepStages::Scope timing(StepStages::kAI);
        CStimulusBuffer::UpdatePedStimulus(this, &m_pCurrentStimulus);
        if (!m_bIsRat) {
            UpdatePunishmentPoints();
            m_PedMemory.Update();
            m_ObjectiveQueue.Update();
            m_PedTarget.UpdateTarget();
            UpdateSprint();
        }
    }
    m_fRandomPhase = PedUnitRandom();

    // Stat 20 works as a percentage of speed: with 150 and a time step of 1, dt is 1.5 * 0.02 =
    // 0.03. DoSliding is given time scaled the same way.
    const float dt = static_cast<float>(GetStat(20)) / 100.0f * (CTimer::ms_fTimeStep / 50.0f);
    if (m_pPedActionTree != nullptr) {
        m_pPedActionTree->Update(dt);
        m_fActionTreeFrameValue = m_pPedActionTree->m_fFrameValue;
    }

    if (IsPlayer()) {
        // While the player is dead or the screen is fading, the counter goes back to 0, so a scene
        // change cannot build up to a death.
        const bool busy = m_bIsDead || CameraService().ScreenFadeStatus() != 0;
        if (IsInLiquid() && CGameState::IsOutSide(CGameState::currArea)) {
            const bool swimming =
                m_fLiquidSurfaceHeight - GetPosition().z > kSwimmingDepth || ControllerPlays(*this, "Swimming");
            gPlayerIsSwimming = swimming;
            if (swimming && !busy) {
                gPlayerFallenThroughCounter =
                    CWorld::TestForWaterCollision(GetPosition()) ? 0 : gPlayerFallenThroughCounter + 1;
            } else {
                gPlayerFallenThroughCounter = 0;
            }
        } else {
            gPlayerIsSwimming = false;
            // Out of the water, the sign of having fallen through is a height of -9 or less. One
            // frame above that starts the count again.
            gPlayerFallenThroughCounter =
                !busy && GetPosition().z <= kFallenThroughDepth ? gPlayerFallenThroughCounter + 1 : 0;
        }
        // The frames must follow one another, and the limit has to be passed: ten are tolerated
        // and the eleventh kills the player. The counter is then cleared so that this death is
        // reported once.
        if (gPlayerFallenThroughCounter > kFallenThroughFrames) {
            OnDeath(false, false);
            CWorld::Player.m_nFellThrough = 1;
            MARROWFEN_TRACE("CPed::PlayerFellThrough", m_nModelIndex);
            gPlayerFallenThroughCounter = 0;
        }
    }

    UpdateColModel();
    UpdateOverheadMarker();
    if (m_PedFlags.Get(kPedFlagOnGround)) m_PedFlags.Set(kPedFlagNoPendingFallDamage, false);
    if (CVehicle* vehicle = m_pMyVehicle) {
        // Riding already, or talking, the node is left as it is.
        const bool riding = ControllerPlays(*this, "Vehicles") ||
                            (m_pPedActionTree != nullptr && m_pPedActionTree->m_ActionContext.m_bLeadsConversation);
        // Both vehicle kinds get the same node, but a car is refused while it fades out or while
        // the ped is in liquid. A bike has neither condition.
        if (vehicle->m_vehicleType == kRideOnBike && !riding) {
            SetActionNode(RideNodeFor(vehicle), "Act/Vehicles.act");
        } else if (vehicle->m_vehicleType == kRideOnCar && (vehicle->m_vehicleFlags & CVehicle::kFlagFadingOut) == 0 &&
                   !IsInLiquid() && !riding) {
            SetActionNode(RideNodeFor(vehicle), "Act/Vehicles.act");
        }
    }
    if (!m_bIsRat && m_pTargetingSystem != nullptr) m_pTargetingSystem->Update(false);
    // Stamped on each frame the attack plays, so the recorded time ends up as the end of the
    // attack and not its start.
    if (IsPlayer() && ControllerPlays(*this, "Attacks")) m_PedMemory.RecordAttackTime(0);
    if (CTimer::m_FrameCounter % 4 == 3) UpdatePositionHistory();
    g_TriggerManager.GenerateEvents(this);

    // The fight spheres follow two bones, kept in the ped's own frame.
    if (m_PedFlags.Get(kPedFlagFightSpheres) || (IsPlayer() && m_PedFlags.Get(kPedFlagCrouching))) {
        if (m_pAnimInstance != nullptr) {
            CMatrix frame;
            GetTransform(&frame);
            frame.pos = m_vecPreviousPosition;
            // Sphere i takes entry i + 1 of the collision bones and radii; entry 0 is not used
            // here. A missing bone leaves its sphere as it was.
            for (int i = 0; i < 2; ++i) {
                const CMatrix* bone = m_pAnimInstance->GetJointMatrix(m_aCollisionBones[i + 1]);
                if (bone == nullptr) continue;
                m_aFightSphereCentre[i] = InverseXform(frame, bone->pos);
                m_aFightSphereRadius[i] = m_aCollisionRadii[i + 1];
            }
        }
    }
    m_bFrameFlag = false;

    // A rate of 0 means no blend is running. The rate is per second: with 2 and a time step of 1
    // the value grows by 0.04 a frame, taking about 25 frames from 0 to 1. Passing either end
    // clamps the value and clears the rate, which stops the blend.
    if (m_fBlendRate != 0.0f) {
        m_fBlendValue += m_fBlendRate * (CTimer::ms_fTimeStep / 50.0f);
        if (m_fBlendRate < 0.0f && m_fBlendValue < 1.19209e-07f) {
            m_fBlendValue = 0.0f;
            m_fBlendRate = 0.0f;
        } else if (m_fBlendRate > 0.0f && m_fBlendValue > 1.0f) {
            m_fBlendValue = 1.0f;
            m_fBlendRate = 0.0f;
        }
    }

    if (m_PedFlags.Get(kPedFlagWalksHandInHand)) {
        // Either partner may make this call, and the arguments are leader first in both cases, so
        // the pair is judged the same way whichever ped is updated. A ped that is neither has lost
        // its partner and drops both flags.
        if (m_PedAlly.IsAllyLeader()) {
            SetHandHolding(this, m_PedAlly.m_pAllyFollower);
        } else if (m_PedAlly.IsAllyFollower()) {
            SetHandHolding(m_PedAlly.m_pAllyLeader, this);
        } else {
            m_PedFlags.Set(kPedFlagWalksHandInHand, false);
            m_PedFlags.Set(kPedFlagHoldingHands, false);
        }
    } else {
        m_PedFlags.Set(kPedFlagHoldingHands, false);
    }
    // The request is good for one update: it was read at the top and is withdrawn here, after
    // which the interval tests decide again.
    m_PedFlags.Set(kPedFlagRefreshAvoidance, false);
    // A door prop that lost its animation is let go.
    if (m_pTargetProp != nullptr && m_pTargetProp->GetType() == ENTITY_TYPE_PROPANIM &&
        m_pTargetProp->m_pAnimInstance == nullptr) {
        m_pTargetProp = nullptr;
        m_PedFlags.Set(137, true);
    }
}

// Chooses at most one bank for this ped and asks for it with a time limit; -1 means nothing to
// load. The player's side works as a small timer over several frames, through PlayerLastWeapon and
// PlayerDelayLoadTill, where -1 means no wait is pending.
void CPed::UpdateSoundBanks() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    int bank = -1;
    int loadMs = kBankLoadMs;
    const int weapon = EquippedWeaponModel(*this);
    if (m_bIsRat) {
        bank = cSfxBankManager::GetBankIndex("Objects\\PedRats.bnk");
    } else if (IsDog()) {
        bank = cSfxBankManager::GetBankIndex("Objects_2\\Dog.bnk");
    } else if (weapon >= 0) {
        if (!IsPlayer()) {
            // A melee weapon's sounds only matter near the camera; the ranged
            // ones are heard from afar.
            const bool near = (CameraService().Position() - GetPosition()).Magnitude() < kWeaponBankRange;
            // A message to the player's branch below: an armed ped near the camera makes the
            // unarmed player hold on to the last weapon's bank for a while.
            if (near) StallPlayerBankUnload = true;
            if (near || IsRangedWeapon(weapon)) bank = cSfxBankManager::GetWeaponBankIndex(weapon);
            loadMs = kNpcBankLoadMs;
        } else if ((PlayerLastWeapon == -1 || PlayerLastWeapon == weapon) &&
                   (PlayerDelayLoadTill == -1 || static_cast<uint32_t>(PlayerDelayLoadTill) <= now)) {
            bank = cSfxBankManager::GetWeaponBankIndex(weapon);
            loadMs = kPlayerBankLoadMs;
            PlayerDelayLoadTill = -1;
            PlayerLastWeapon = weapon;
        } else if (PlayerLastWeapon != weapon) {
            const bool slingshot = weapon == MI_WEAPON_SLINGSHOT || weapon == MI_SUPERSLINGSHOT;
            PlayerDelayLoadTill = static_cast<int32_t>(slingshot ? now : now + 500);
            PlayerLastWeapon = weapon;
        }
    } else if (IsPlayer()) {
        // The signal is used up when read, and each new one moves the end of the wait to 6 seconds
        // from now. Until then the last weapon's bank is requested again each frame.
        if (StallPlayerBankUnload) {
            StallPlayerBankUnload = false;
            PlayerDelayLoadTill = static_cast<int32_t>(now + 6000);
        }
        if (PlayerDelayLoadTill > 0 && static_cast<uint32_t>(PlayerDelayLoadTill) > now) {
            bank = cSfxBankManager::GetWeaponBankIndex(PlayerLastWeapon);
            loadMs = kPlayerBankLoadMs;
        }
    }
    if (IsPlayer()) {
        // The comparison needs last frame's weapon, so PlayerWeaponLastFrame is written only after
        // it.
        if (weapon != PlayerWeaponLastFrame && m_PedFlags.Get(kPedFlagDropSoundLoops)) {
            SoundLoopQueue::RemoveInterruptedSoundLoopItems(this, false);
        }
        PlayerWeaponLastFrame = weapon;
    }
    if (bank == -1) return;
    // A fast player needs the disc for the world: a bank not yet loaded
    // waits for a non-player.
    if (!IsPlayer() && FindPlayerIsMovingTooFast() && !cSfxBankManager::IsBankLoaded(bank)) return;
    cSfxBankManager::TimedBankLoad(bank, loadMs, false);
}

// Gives stairs a steady rumble and dock planks an occasional one; stairs return first. On stairs,
// a level speed of 0.5 has a square of 0.25 and gives strength 13, from 1 + 12.5 cut to a whole
// number.
void CPed::DoControlPadRumble() {
    if (!IsPlayer()) return;
    const CVector& v = m_vecMoveSpeed;
    const float planar = v.x * v.x + v.y * v.y;
    const float speed2 = v.MagnitudeSqr();
    bool stairs = false;
    for (uint8_t s : kStairSurfaces) stairs = stairs || m_nSurfaceTypeStandingOn == s;
    if (planar > 0.01f && stairs) {
        Platform_PadStartVibration(0, 75, static_cast<unsigned char>(static_cast<int>(1.0f + 50.0f * speed2)), true);
        return;
    }
    // True when the clock has entered a new 256 ms slot since the last frame, for instance from
    // 250 to 266. This limits the dock rumble to one try per slot, whatever the frame rate.
    const bool crossed = CTimer::m_snTimeInMilliseconds / 256 != CTimer::m_snPreviousTimeInMilliseconds / 256;
    // Comparing with a random share of 0.08 makes knocks more likely with speed; once the squared
    // speed is above 0.08 each try succeeds.
    if (planar > 0.025f && m_nSurfaceTypeStandingOn == kSurfaceWoodDock && crossed && speed2 > PedUnitRandom() * 0.08f) {
        // The cut to a whole number comes before the multiplication, so durations move in steps of
        // 30: a squared speed of 0.25 gives 8.75, then 8, then 240.
        const int duration = static_cast<int>(35.0f * speed2) * 30;
        Platform_PadStartVibration(0, static_cast<short>(duration),
                                   static_cast<unsigned char>(static_cast<int>(15.0f * speed2)), true);
    }
}

// A ped dropping well below where it last stood, and still high above the
// ground under it, plays the falling tree. Hanging, climbing, riding and
// swimming peds move down without falling.
void CPed::UpdateInTheAir() {
    if (m_vecMoveSpeed.z >= 0.0f || m_bIsDead) return;
    if (m_PedFlags.Get(kPedFlagHanging) || m_PedFlags.Get(kPedFlagOnRails) || m_nLadderState != 0 ||
        m_pMyVehicle != nullptr || GetFixedToBackOfVehicle() != nullptr || IsInLiquid())
        return;
    const PlayerButes& butes = PlayerButes::Current();
    const CVector& at = GetPosition();
    // The drop from the last ground height is tested before the world is searched, so the ground
    // query runs only for peds that have already fallen far enough.
    if (m_fLastGroundHeight - at.z <= butes.m_fFallStartHeight) return;
    bool found = false;
    const float ground = CWorld::FindGroundZForPed(at.x, at.y, at.z, &found, kFallGroundQuery);
    // Without ground below there is no height to judge, so no fall is played.
    if (!found || at.z - ground <= butes.m_fFallHeight) return;
    ActionController* controller = GetActionController();
    if (ActionContext::m_FallingTree != nullptr && controller != nullptr)
        controller->PlayTracksUnique(ActionContext::m_FallingTree);
}

// Keeps the in-liquid flag up to date and starts swimming. Areas other than 0 have no liquid, so
// the flag is simply cleared there. The player is tested on each call; another ped keeps its last
// answer between intervals, and the steps after the test go by that answer.
void CPed::checkPedInliquid() {
    if (CGameState::currArea != 0) {
        m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaInLiquid);
        return;
    }
    if (IsPlayer() || CheckInterval(16)) {
        float surface = 0.0f;
        int32_t kind = -1;
        const bool inLiquid = LiquidManager::IsPointInLiquid(&surface, &kind, GetPosition());
        m_nPhysicsFlagsA = static_cast<uint8_t>(inLiquid ? m_nPhysicsFlagsA | kPfaInLiquid
                                                         : m_nPhysicsFlagsA & ~kPfaInLiquid);
        m_nLiquidKind = kind;
        m_fLiquidSurfaceHeight = inLiquid ? 0.0f : surface;
    }
    if (!IsInLiquid()) return;
    // The AI's swimming: a ped that is not the player drops its tether and
    // sequences what its task tree offers for the water.
    if (ActionNode* swimAI = ActionContext::m_WaterSwimmingAITree; swimAI != nullptr && m_pPedActionTree != nullptr) {
        ActionNode* matched = swimAI->Match(&m_pPedActionTree->m_TaskContext);
        // The match is made for the player as well, but only other peds act on it. The tether is
        // dropped before the swimming task is queued.
        if (matched != nullptr && !IsPlayer()) {
            if (m_PedTether.IsTethered()) m_PedTether.ClearTether();
            m_pPedActionTree->m_TaskController.Sequence(matched, 0, false);
        }
    }
    // Unlike the AI tree above, this one plays for the player too, and needs both a context and a
    // controller before it is matched.
    if (ActionNode* swim = ActionContext::m_WaterSwimmingTree) {
        ActionContext* context = GetContext();
        ActionController* controller = GetActionController();
        ActionNode* matched = context != nullptr && controller != nullptr ? swim->Match(context) : nullptr;
        if (matched != nullptr) controller->PlayTracksUnique(matched);
    }
    if (m_fHealth <= 0.0f) m_fHealth = 1.0f;
    if (ControllerPlays(*this, "Jump") || ControllerPlays(*this, "Jump2")) {
        // Once jumpDone is set the splash is not repeated while the jump goes on. It is cleared by
        // a call, made in liquid, that finds neither jump node playing.
        if (!jumpDone) {
            GameAudio().PlaySoundAt("Jump_Splash", GetPosition());
            jumpDone = true;
        }
    } else {
        jumpDone = false;
    }
    m_fVerticalDrift = 0.0f;
}


// Decides for the pair whether they hold hands now and writes the same answer to both peds.
// SyncMotionDriverFlags later turns those flags into reach requests. If either ped is missing or
// no longer walks hand in hand, the one that remains is released as well.
void SetHandHolding(CPed* leader, CPed* follower) {
    if (leader == nullptr || follower == nullptr || !leader->m_PedFlags.Get(kPedFlagWalksHandInHand) ||
        !follower->m_PedFlags.Get(kPedFlagWalksHandInHand)) {
        for (CPed* ped : {leader, follower}) {
            if (ped == nullptr) continue;
            ped->m_PedFlags.Set(kPedFlagWalksHandInHand, false);
            ped->m_PedFlags.Set(kPedFlagHoldingHands, false);
        }
        return;
    }
    const bool leaderRight = leader->m_PedFlags.Get(kPedFlagHandHoldingSide);
    ReachDriver* leaderDriver = leader->m_apReachDrivers[leaderRight ? 1 : 0];
    ReachDriver* followerDriver = follower->m_apReachDrivers[leaderRight ? 0 : 1];
    const bool atDefault = ControllerPlays(*leader, "Default_KEY") && ControllerPlays(*follower, "Default_KEY");
    const bool holding = leader->m_PedFlags.Get(kPedFlagHoldingHands) &&
                         follower->m_PedFlags.Get(kPedFlagHoldingHands) && DriverActive(leaderDriver) &&
                         DriverActive(followerDriver);
    const CVector apart = follower->GetPosition() - leader->GetPosition();
    // The longer reach applies once hands are joined: at 1.3 apart a pair that is holding stays
    // joined, but a pair that is not cannot start. Without the gap, small changes of distance
    // would make the hands join and part repeatedly.
    const float reach = holding ? kHandHoldReach : kHandReach;
    bool start = !RecentlyAttacked(*leader) && !RecentlyAttacked(*follower) && atDefault &&
                 !leader->m_PedFlags.Get(kPedFlagCrouching) && !follower->m_PedFlags.Get(kPedFlagCrouching) &&
                 apart.Magnitude() < reach;
    const float nowSeconds = static_cast<float>(CTimer::m_snTimeInMilliseconds) / 1000.0f;
    if (!holding) {
        CVector toFollower = apart;
        toFollower.Normalize();
        // The side is chosen only while hands are apart, so it cannot switch in the middle of a
        // hold. A positive product means the follower is on the leader's right.
        const bool side = DotProduct(leader->GetRightVector(), toFollower) > 0.0f;
        leader->m_PedFlags.Set(kPedFlagHandHoldingSide, side);
        follower->m_PedFlags.Set(kPedFlagHandHoldingSide, side);
        for (const CPed* ped : {leader, follower}) {
            // While holding, the stamp is renewed each time, so after letting go both peds must
            // wait s_ReachingLatency seconds before they can reach again.
            if (nowSeconds - ped->m_fReachStartTime < CPed::s_ReachingLatency) start = false;
        }
    } else {
        leader->m_fReachStartTime = nowSeconds;
        follower->m_fReachStartTime = nowSeconds;
    }
    leader->m_PedFlags.Set(kPedFlagHoldingHands, start);
    follower->m_PedFlags.Set(kPedFlagHoldingHands, start);
}
