/*
 * Moves the player to a new place, in another area or the same one, as a state machine that Update
 * runs. PlayerSetPos, called directly or by Step when a transition point fires, fills
 * m_Destination and raises m_bPending; Step then goes from idle through fade-out, script change,
 * world load and fade-in, and the finish gives back input and rendering. Transition points pair
 * triggers with point lists by name hash and hold raw pointers, so they must be collected again
 * when that data changes. The rest places the area's props, action trees and pickups and draws the
 * screen shown during a load.
 */
#include "game/areas/AreaTransitionManager.h"

#include <cmath>
#include <cstdio>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameState.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/MemoryCleanUp.h"
#include "game/core/WorldPlacement.h"
#include "game/core/Pools.h"
#include "game/core/GameEffects.h"
#include "game/core/HudService.h"
#include "game/core/GameTime.h"
#include "game/core/PickupPlacement.h"
#include "game/core/ScriptEvents.h"
#include "game/areas/RegisteredAnimProps.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedManager.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/peds/AccessoryManager.h"
#include "game/areas/AreaRegistry.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/collision/Collision.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/world/PtrNode.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

// Render is handed over as a plain callback without an object, so it reads the loading flag
// through this one instance.
AreaTransitionManager AreaTransitionManager::ms_AreaTransitionManager;

namespace {

// The bike in a vehicle slot that nobody rides; null for anything else.
CEntity* ParkedBike(int slot) {
    // The order of the tests matters: the driver is asked for only once the slot is known to hold
    // a bike.
    CEntity* bike = CPools::GetVehicleSlot(slot);
    return bike != nullptr && GetEntityAsBike(bike) != nullptr && bike->DriverEntity() == nullptr ? bike : nullptr;
}

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// The tuning record's values, or their defaults without one.
float FadeOutTime() {
    const AreaTransitionButes* b = AreaTransitionButes::s_pAreaTransitionButes;
    return b != nullptr ? b->m_fFadeOutTime : 1.0f;
}
float FadeInTime() {
    const AreaTransitionButes* b = AreaTransitionButes::s_pAreaTransitionButes;
    return b != nullptr ? b->m_fFadeInTime : 1.5f;
}
}  // namespace

float AreaTransitionManager::GetFadeOutTime() { return FadeOutTime(); }
float AreaTransitionManager::GetFadeInTime() { return FadeInTime(); }

namespace {

float InputThreshold() {
    const AreaTransitionButes* b = AreaTransitionButes::s_pAreaTransitionButes;
    return b != nullptr ? b->m_fInputThreshold : 0.35f;
}

// Set while rendering is blocked by the current transition, so that the
// fade-in and the finish together give back exactly the one block taken.
bool sRenderingBlocked = false;

void BlockRendering() {
    if (sRenderingBlocked) return;
    sRenderingBlocked = true;
    BlockedRendering::getInstance().setBlocked(true, "AreaTransitionManager", 899);
}

// Does nothing when no block is held, so STATE_FINISH may call it again after STATE_FADE_IN has
// already released the block.
void UnblockRendering() {
    if (!sRenderingBlocked) return;
    sRenderingBlocked = false;
    BlockedRendering::getInstance().setBlocked(false, "AreaTransitionManager", 1);
}

bool IsInputOn() { return g_UserInputManager.IsInputEnabled(); }

}  // namespace

// The area falls back to 0, which is an area code like others, so m_bValid and not m_Area tells
// whether the record holds a place.
void CTransitionLocationData::Clear() {
    m_bValid = false;
    m_vecPosition = CVector();
    m_fHeading = 0.0f;
    m_Area = VisibleAreaEnum(0);
    m_bHasLookAt = false;
    m_vecLookAt = CVector();
}

void AreaTransitionManager::StartUp() {
    MARROWFEN_TRACE("AreaTransitionManager::StartUp");
    Reset();
}

// Leaves the machine idle with an empty table of transition points; no trigger can start a move
// until ResetTranstionPoints has filled the table again.
void AreaTransitionManager::Reset() {
    m_nState = STATE_IDLE;
    m_nNumTransitionPoints = 0;
    m_vecTargetPosition = CVector();
    m_bTransitionsEnabled = true;
    m_bLoading = false;
    m_bFadeSettled = false;
    m_bCameraControlDisabled = false;
    m_bForceLoad = false;
    m_bPending = false;
    m_bAreaReady = false;
    m_StoredTransition.Clear();
    m_bStoredTransitionValid = false;
    ResetFadeSettings();
}

// These defaults return during each move that passes STATE_STOP_AREA_SCRIPTS, so a setup from
// SetFadeSetup serves one such move and does not leak into the next.
void AreaTransitionManager::ResetFadeSettings() {
    m_bTimedFade = false;
    m_nFramesBeforeFade = 14;
    m_nLoadIconHoldCount = 0;
    m_nLoadIconFadeFrames = 180;
}

// Has to be called before STATE_START_FADE reads the values. The frame count matters only when
// timedFade is 0; a timed fade starts at once and takes its length from the tuning record.
void AreaTransitionManager::SetFadeSetup(int timedFade, int framesBeforeFade, int loadIconHold,
                                         int loadIconFadeFrames) {
    m_bTimedFade = timedFade != 0;
    m_nFramesBeforeFade = framesBeforeFade;
    m_nLoadIconHoldCount = loadIconHold;
    m_nLoadIconFadeFrames = loadIconFadeFrames;
}

// ---------------------------------------------------------------------------
// Transition points

void AreaTransitionManager::ResetTranstionPoints() {
    // Emptied before the pool check, so that missing pools leave no points rather than pointers
    // into old data.
    m_nNumTransitionPoints = 0;
    if (DATManager::ms_pPointListPool == nullptr || DATManager::ms_pTriggerPool == nullptr) return;
    const int lists = g_PointListManager.GetNPointLists();
    const int triggers = g_TriggerManager.GetNTriggers();
    // The pair and its kind go into two arrays under the same index, which Step relies on. When
    // the table is full the pair is dropped and the points already there stay.
    auto add = [this](Trigger* trigger, PointList* list, int8_t kind) {
        if (m_nNumTransitionPoints >= kMaxTransitionPoints) return false;
        m_TransitionPoints[m_nNumTransitionPoints] = {trigger, list};
        m_TransitionPointKinds[m_nNumTransitionPoints] = kind;
        ++m_nNumTransitionPoints;
        return true;
    };
    for (int i = 0; i < lists; ++i) {
        PointList* list = g_PointListManager.GetPointList(i);
        if (list == nullptr) continue;
        // A walk-in list takes the first trigger with its name hash and stops there, while a door
        // list below takes each trigger that matches, so several doors can lead to one
        // destination.
        if (list->m_bWalkIn) {
            for (int t = 0; t < triggers; ++t) {
                Trigger* trigger = g_TriggerManager.GetTrigger(t);
                if (trigger == nullptr || trigger->m_nNameHash != list->m_nNameHash) continue;
                add(trigger, list, kWalkIn);
                break;
            }
        } else if (list->m_bDoor) {
            for (int t = 0; t < triggers; ++t) {
                Trigger* trigger = g_TriggerManager.GetTrigger(t);
                if (trigger != nullptr && trigger->m_nNameHash == list->m_nNameHash) add(trigger, list, kDoor);
            }
        }
    }
}

// Setting the count to 0 is enough to retire the table, as its readers stop at the count. The
// chosen door is a raw pointer as well and has to go with it.
void AreaTransitionManager::ForgetWorldData() {
    m_nNumTransitionPoints = 0;
    m_pTransitionTrigger = nullptr;
}

void AreaTransitionManager::DestinationOf(const PointList& constList, CTransitionLocationData& out) {
    // The list's cursor is its own, so the walk needs the list itself.
    PointList& list = const_cast<PointList&>(constList);
    // Cleared first, so that an empty list returns with m_bValid false, which callers test before
    // they move anyone.
    out.Clear();
    const WorldPoint* first = list.Begin();
    if (first == nullptr) return;
    out.m_bValid = true;
    out.m_vecPosition = first->m_vecPosition;
    // The yaw is in degrees and a quarter turn ahead of the heading: a yaw of 90 gives 0, a yaw of
    // 180 gives π/2.
    out.m_fHeading = (first->m_fYaw - 90.0f) * kPi / 180.0f;
    out.m_Area = VisibleAreaEnum(list.m_nAreaCode);
    // Next carries on from the cursor that Begin placed, so it must come after it. A second point
    // in the list is no other destination but the place ResetCamera uses to aim the camera.
    if (const WorldPoint* second = list.Next()) {
        out.m_bHasLookAt = true;
        out.m_vecLookAt = second->m_vecPosition;
    }
}

// Choosing a door turns input off at once, before Step has seen it, so the player cannot walk off
// in between. Passing null only forgets the door and does not turn input on again.
void AreaTransitionManager::SetTransitionTrigger(Trigger* trigger) {
    if (trigger != nullptr) g_UserInputManager.SetInputEnabledFromAreaTransitions(false);
    m_pTransitionTrigger = trigger;
}

// Returns straight to idle without passing STATE_FINISH. A request still pending is kept and
// begins a new move at the next update.
void AreaTransitionManager::AreaDoorTransitionFix() {
    m_pTransitionTrigger = nullptr;
    m_nState = STATE_IDLE;
}

void AreaTransitionManager::CancelStoredTransition() {
    m_StoredTransition.Clear();
    m_bStoredTransitionValid = false;
}

// The first point with this trigger and a destination decides; -1 means the trigger leads nowhere.
int AreaTransitionManager::GetTeleportAreaCode(const Trigger* trigger) const {
    for (int i = 0; i < m_nNumTransitionPoints; ++i) {
        const TransitionPoint& p = m_TransitionPoints[i];
        if (p.trigger == trigger && p.destination != nullptr) return p.destination->m_nAreaCode;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Asking for a move

void AreaTransitionManager::PlayerSetPos(const CVector& pos, float heading, const VisibleAreaEnum& area,
                                         const CVector* lookAt) {
    // Requests are refused during a load, since the load and the steps after it read
    // m_Destination. Otherwise the call only records the request; the player is moved later by
    // Step.
    if (IsLoading()) return;
    m_vecTargetPosition = pos;
    const CPed* player = FindPlayerPed();
    m_vecPositionBeforeMove = player != nullptr ? player->GetPosition() : pos;
    m_Destination.m_bValid = true;
    m_Destination.m_vecPosition = pos;
    m_Destination.m_fHeading = heading;
    m_Destination.m_Area = area;
    // The look-at point is copied, so a caller may pass the address of a local variable, as Step
    // does.
    m_Destination.m_bHasLookAt = lookAt != nullptr;
    m_Destination.m_vecLookAt = lookAt != nullptr ? *lookAt : CVector();
    m_bPending = true;
}

// Keeps the heading and names the current area as destination, so STATE_BEGIN takes its same-area
// branch and no fade-out is started. Without a player the heading is 0.
void AreaTransitionManager::PlayerSetPos(const CVector& pos) {
    const CPed* player = FindPlayerPed();
    PlayerSetPos(pos, player != nullptr ? player->GetHeading() : 0.0f, VisibleAreaEnum(CGameState::currArea), nullptr);
}

// Moves the player within this call, past the state machine: no fade, no script change and no
// load. The collision at pos should already be there, or MoveThePlayer finds no ground and uses
// its fallback height.
void AreaTransitionManager::PlayerSetPosSimple(const CVector& pos, float heading) {
    CleanupPlayerForTransition();
    m_vecTargetPosition = pos;
    const CPed* player = FindPlayerPed();
    m_vecPositionBeforeMove = player != nullptr ? player->GetPosition() : pos;
    MoveThePlayer(pos, heading);
    CameraService().SetControlMode(kCameraModeFollow);
    CameraService().ResetActiveCamera();
}

// ---------------------------------------------------------------------------
// The state machine

void AreaTransitionManager::Update() {
    MARROWFEN_TRACE("AreaTransitionManager::Update");
    // Switching transitions off during a move freezes it in its present state; it goes on from
    // there once they are on again.
    if (!m_bTransitionsEnabled) return;
    // The transition points are tried once a frame: a move that ends inside
    // a walk-in trigger fires it again in the next frame, not in a loop.
    bool scanned = false;
    // Step returns true when the next state may run in this same frame and false when it has to
    // wait for the next update.
    while (Step(scanned)) {
    }
}

bool AreaTransitionManager::Step(bool& scanned) {
    switch (m_nState) {
    case STATE_IDLE: {
        // A waiting request goes before the scan, so a move asked for through PlayerSetPos wins
        // over a trigger the player happens to stand in.
        if (m_bPending) {
            m_bPending = false;
            m_nState = STATE_BEGIN;
            return true;
        }
        if (scanned) return false;
        scanned = true;
        CPed* player = FindPlayerPed();
        bool fired = false;
        // The scan ends at the first point that fires, so where triggers overlap their order in
        // the table decides.
        for (int i = 0; i < m_nNumTransitionPoints && !fired; ++i) {
            const TransitionPoint& p = m_TransitionPoints[i];
            if (p.trigger == nullptr || p.destination == nullptr) continue;
            // A door does not fire by position: it needs SetTransitionTrigger to have named its
            // trigger. The player's place is tested for walk-in points only.
            if (m_TransitionPointKinds[i] == kDoor) {
                if (p.trigger != m_pTransitionTrigger) continue;
                // A stored way back beats the door's own list and is used up by this move. It
                // brings the player out at the entrance they came in by, where the list knows just
                // one exit.
                if (m_bStoredTransitionValid) {
                    const CTransitionLocationData back = m_StoredTransition;
                    PlayerSetPos(back.m_vecPosition, back.m_fHeading, back.m_Area,
                                 back.m_bHasLookAt ? &back.m_vecLookAt : nullptr);
                    CancelStoredTransition();
                } else {
                    CTransitionLocationData to;
                    DestinationOf(*p.destination, to);
                    if (!to.m_bValid) continue;
                    // Recorded now, while currArea and the ped still describe the side being left;
                    // after the move both would describe the destination.
                    if (CGameState::AreaCanHaveMultipleEntryPoints(to.m_Area)) {
                        SetupStoredTransitionLocation(VisibleAreaEnum(CGameState::currArea), player,
                                                      m_pTransitionTrigger);
                    }
                    PlayerSetPos(to.m_vecPosition, to.m_fHeading, to.m_Area,
                                 to.m_bHasLookAt ? &to.m_vecLookAt : nullptr);
                }
                fired = true;
            } else {
                if (player == nullptr || !p.trigger->IsPointWithin3D(player->GetPosition())) continue;
                // A locked door is not walked through (a shop shut for the
                // night keeps the player on the pavement).
                if (p.trigger->GetDoorLocked()) continue;
                CTransitionLocationData to;
                DestinationOf(*p.destination, to);
                if (!to.m_bValid) continue;
                PlayerSetPos(to.m_vecPosition, to.m_fHeading, to.m_Area, to.m_bHasLookAt ? &to.m_vecLookAt : nullptr);
                fired = true;
            }
        }
        // A fired point returns true, so the loop in Update comes back to idle, finds the request
        // pending and begins the move in the same frame.
        if (!fired) return false;
        m_bPending = true;
        return true;
    }
    case STATE_BEGIN: {
        Platform_PadStopAllVibration();
        BlockRendering();
        g_UserInputManager.SetInputEnabledFromAreaTransitions(false);
        // Rendering, input and harm to the player stay off for the whole move. STATE_FINISH is the
        // counterpart that restores them, so a path out of this state has to end there.
        SetPlayerInTransitionState(true);
        const int destination = m_Destination.m_Area;
        // Within the same area no fade is started. If the area's script is running the player is
        // just moved; if not, the move takes the full route, with the script loaded and the area
        // changed.
        if (destination == CGameState::currArea) {
            const char* script = NArea::CAreaRegistry::GetScriptForArea(m_Destination.m_Area);
            m_nState = ScriptEvents().ScriptRunning(script) ? STATE_SAME_AREA_SCRIPT_RUNNING : STATE_STOP_AREA_SCRIPTS;
            return true;
        }
        // The fade-out is skipped when camera control is disabled or the screen is already faded
        // out, which is status 1. Waiting for another fade would only add delay.
        if (m_bCameraControlDisabled || CameraService().ScreenFadeStatus() == 1) {
            m_nState = STATE_STOP_AREA_SCRIPTS;
            return true;
        }
        m_nState = STATE_START_FADE;
        return false;
    }
    case STATE_START_FADE:
        if (m_bTimedFade) {
            CameraService().SetScreenFadeColour(0, 0, 0, 255);
            CameraService().SetScreenFade(FadeOutTime(), 1);
            m_nState = STATE_WAIT_FADE_OUT;
        } else {
            // With the default of 14 the fade starts in the 14th update after this one, as each
            // pass of STATE_COUNT_DOWN takes off one. A count of 0 or less starts it in the very
            // next update.
            m_nFrameCounter = m_nFramesBeforeFade;
            m_nState = STATE_COUNT_DOWN;
        }
        return false;
    case STATE_COUNT_DOWN:
        --m_nFrameCounter;
        if (m_nFrameCounter > 0) return false;
        CameraService().SetScreenFadeColour(0, 0, 0, 255);
        CameraService().SetScreenFade(1.0f, 1);
        m_nState = STATE_WAIT_FADE_OUT;
        return false;
    case STATE_WAIT_FADE_OUT:
        if (CameraService().ScreenFadeStatus() != 1) return false;
        // Waits one more update after the fade reports its end: if status 1 is first seen in
        // update 40, the scripts stop in update 41. The flag is cleared again for the next move.
        if (!m_bFadeSettled) {
            m_bFadeSettled = true;
            return false;
        }
        m_bFadeSettled = false;
        m_nState = STATE_STOP_AREA_SCRIPTS;
        return true;
    case STATE_STOP_AREA_SCRIPTS:
        // From here the fade setup has done its work for this move and the defaults return.
        ResetFadeSettings();
        ScriptEvents().StopAreaScripts();
        m_nState = STATE_LOAD_AREA_SCRIPT;
        return true;
    case STATE_LOAD_AREA_SCRIPT: {
        // The previous area script may need some frames to end. Until then nothing is removed and
        // no new script is asked for, so the two never overlap here.
        if (ScriptEvents().AreaScriptLoaded()) return false;
        const char* script = NArea::CAreaRegistry::GetScriptForArea(m_Destination.m_Area);
        WorldPlacement().RemoveAllStreamedDats();
        // An area without a script of its own has nobody to wait for.
        if (!ScriptEvents().LoadAreaScript(script)) {
            m_nState = STATE_CHANGE_AREA;
            return true;
        }
        // The time base itself, not game time: the wait must end while the game clock is stopped.
        m_nAreaScriptWaitStart = CTimer::ms_pfnGetTime();
        m_nState = STATE_WAIT_AREA_SCRIPT;
        return true;
    }
    case STATE_SAME_AREA_SCRIPT_RUNNING:
        m_nState = STATE_MOVE_INSIDE_AREA;
        return true;
    case STATE_WAIT_AREA_SCRIPT:
        // The flag is used up here, so an old answer cannot cut short the wait of a later move.
        if (m_bAreaReady) {
            m_bAreaReady = false;
            m_nState = STATE_CHANGE_AREA;
            return true;
        }
        // Elapsed ticks are compared with the limit turned into ticks. A script that never reports
        // delays the move but cannot hold the player behind a black screen for good.
        if (CTimer::ms_pfnGetTime() - m_nAreaScriptWaitStart >= OSMillisecondsToTicks(kAreaScriptReadyTimeoutMs)) {
            std::printf("AreaTransitionManager: area script \"%s\" of area %s did not say it was ready within %d s; "
                        "loading the area without it\n",
                        NArea::CAreaRegistry::GetScriptForArea(m_Destination.m_Area),
                        VisibleAreaEnum::GetName(m_Destination.m_Area), kAreaScriptReadyTimeoutMs / 1000);
            std::fflush(stdout);
            m_nState = STATE_CHANGE_AREA;
            return true;
        }
        return false;
    // The order matters. The visible area is set before LoadArea, which uses currArea to choose
    // the props to clear; the player is placed after the load, because the ground search needs the
    // new collision; the camera comes last, as it depends on where the player ended up.
    case STATE_CHANGE_AREA:
        CleanupPlayerForTransition();
        SetVisibleArea(m_Destination.m_Area);
        CPedManager::ShutDownPeds();
        LoadArea(m_Destination.m_vecPosition);
        MoveThePlayer(m_Destination.m_vecPosition, m_Destination.m_fHeading);
        ResetCamera();
        // With camera control disabled no fade-in is started here, and STATE_FINISH releases the
        // rendering block itself.
        if (m_bCameraControlDisabled) {
            m_nState = STATE_FINISH;
        } else {
            CameraService().SetScreenFade(FadeInTime(), 0);
            m_nState = STATE_FADE_IN;
        }
        MemoryCleanUp().TidyUpMemory(true, true);
        return true;
    case STATE_MOVE_INSIDE_AREA: {
        CleanupPlayerForTransition();
        const CVector2D at(m_Destination.m_vecPosition.x, m_Destination.m_vecPosition.y);
        // A load is needed only when forced or when no collision is present at the target. A short
        // hop inside loaded ground therefore shows no loading screen.
        const bool load = m_bForceLoad || !CColStore::SpecialHasCollisionLoaded(at);
        CPedManager::ShutDownPeds();
        if (load) LoadArea(m_Destination.m_vecPosition);
        MoveThePlayer(m_Destination.m_vecPosition, m_Destination.m_fHeading);
        ResetCamera();
        // No fade-out came before this path, so it goes to the finish without a fade-in.
        m_nState = STATE_FINISH;
        return true;
    }
    case STATE_FADE_IN:
        // Released on the first pass, before the alpha is looked at, so that the fade-in can be
        // seen.
        UnblockRendering();
        // Input that is already on by another route needs no threshold, and the move can finish at
        // once.
        if (IsInputOn()) {
            m_nState = STATE_FINISH;
            return true;
        }
        // Control returns before the picture is fully clear: at the default threshold an alpha of
        // 90 still waits, since 90 / 255 is 0.353, while 89 gives 0.349 and finishes.
        if (CameraService().FadeAlpha() / 255.0f < InputThreshold()) {
            g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
            m_nState = STATE_FINISH;
            return true;
        }
        return false;
    case STATE_FINISH:
        UnblockRendering();
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        SetPlayerInTransitionState(false);
        m_pTransitionTrigger = nullptr;
        // A request that arrived while the move was under way is dropped here and does not start a
        // second move. The chosen door goes too, or the next scan would fire it again.
        m_bPending = false;
        m_bAreaReady = false;
        m_nState = STATE_IDLE;
        return true;
    default:
        // A state no step knows: start over rather than stall.
        m_nState = STATE_FINISH;
        return true;
    }
}

void AreaTransitionManager::ResetCamera() {
    if (m_Destination.m_bHasLookAt) {
        // The vector runs from the look-at point to the player and is tilted upwards. With the
        // player at (10, 0, 0) and the point at (7, 0, 0) it is (3, 0, 0.8), about (0.97, 0, 0.26)
        // after normalising. The added height also leaves a usable direction when both points
        // coincide.
        CVector direction = m_Destination.m_vecPosition - m_Destination.m_vecLookAt;
        direction.z += 0.8f;
        direction.Normalize();
        CameraService().ResetActiveCameraWithDirection(direction);
    } else {
        CameraService().ResetActiveCamera();
    }
}

// ---------------------------------------------------------------------------
// The steps of a move

void AreaTransitionManager::SetPlayerInTransitionState(bool on) {
    // Switching off writes fixed values and does not bring back what the flags held before the
    // move. The collision flag runs opposite to the other two.
    CPed* player = FindPlayerPed();
    if (player == nullptr) return;
    player->m_PedFlags.Set(kPedFlagInvulnerable, on);
    player->m_PedFlags.Set(kPedFlagHitsDisabled, on);
    player->m_PedFlags.Set(kPedFlagCollidesWithPeds, !on);
}

void AreaTransitionManager::CleanupPlayerForTransition() {
    CPed* player = FindPlayerPed();
    if (player != nullptr) {
        // The grapple has to end while the other ped still exists; the area moves shut the peds
        // down right after this cleanup.
        player->ReleaseGrappleTarget();
        if (ActionController* controller = player->GetActionController()) controller->Stop();
        if (ActionIntention* intention = player->GetActionIntention()) intention->Clear();
        player->ResetMotionIntentionDirection();
        player->ClearContacts();
    }
    // Lies outside the player check, so the button lock is lifted even when there is no ped.
    CWorld::Player.m_ButtonLock = 0;
}

void AreaTransitionManager::SetVisibleArea(const VisibleAreaEnum& area) {
    MARROWFEN_TRACE("AreaTransitionManager::SetVisibleArea", static_cast<int>(area));
    // The comparison needs the old area, which is why currArea is overwritten only at the end.
    // Setting the same area again keeps running effects but still creates the area's own and
    // removes decals.
    if (static_cast<int>(area) != CGameState::currArea) GameEffects().KillAllEffects();
    GameEffects().CreateAreaEffects(area);
    GameEffects().RemoveAllDecals();
    CameraService().Reset();
    CGameState::currArea = area;
}

void AreaTransitionManager::LoadArea(const CVector& pos) {
    MARROWFEN_TRACE("AreaTransitionManager::LoadArea", pos);
    CTimer::Stop();
    // While normal rendering is blocked this callback draws the loading screen. It returns early
    // until m_bLoading is set below and again once the load has cleared it.
    BlockedRendering::getInstance().setRenderCallback(Render);
    LoadingDisplay().LoadIconStart(false, false, false);
    GameAudio().LoadingMusic(true);
    m_bLoading = true;
    RegisteredAnimProps::Clear();

    // Bikes nobody rides stay where they are while the scene changes.
    CPool<CVehicle, CAutomobile>* vehicles = CPools::ms_pVehiclePool;
    if (vehicles != nullptr) {
        for (int i = vehicles->GetSize() - 1; i >= 0; --i) {
            if (CEntity* bike = ParkedBike(i)) bike->SetIsStatic(true);
        }
    }

    // SetVisibleArea has already switched currArea on the full route, so this keeps the props of
    // the area being entered and deletes those of the one left behind.
    ClearAreaProps(VisibleAreaEnum(CGameState::currArea));

    ScriptEvents().ClearStreamedScripts();
    GameAudio().PrepareForAreaTransition();
    GameAudio().LoadingMusic(true);
    g_AccessoryManager.ClearDropped();
    CProjectileInfo::RemoveProjectilesForAreaTransition();

    // Loads around the destination and not around the player, who stands at the old place until
    // MoveThePlayer runs after this.
    CStreaming::LoadScene(pos);

    CExplosion::ClearAllExplosions();
    PickupPlacement().RemoveAllPickups();
    GameAudio().SwapAreaBanks();
    LoadingDisplay().LoadIconFade();

    // Objects and dummies caught inside a parked bike's collision go.
    if (vehicles != nullptr && CWorld::ms_aSectors != nullptr) {
        // This has to follow LoadScene, because the objects and dummies in question arrive with
        // the new scene.
        for (int i = vehicles->GetSize() - 1; i >= 0; --i) {
            CEntity* v = ParkedBike(i);
            if (v == nullptr) continue;
            const CColModel* bikeModel = v->GetColModel();
            if (bikeModel == nullptr) continue;
            CMatrix raised;
            v->GetTransform(&raised);
            // The bike is tested one unit higher than it stands: one at z 5 counts as being at z
            // 6. Low things around its wheels that do not reach the raised shape stay in the
            // world.
            raised.pos.z += 1.0f;
            const CVector at = v->GetPosition();
            world_walk::ForEachSectorOfSquare(at, 0.0f, [&](CSector& sector) {
                for (int list : {world_walk::kObjects, world_walk::kDummies}) {
                    for (CPtrNode* node = sector.m_lists[list].GetFirst(); node != nullptr;) {
                        CEntity* e = node->GetEntity();
                        // Step on before the entity is dealt with, because CWorld::Remove takes it
                        // out of the list being walked.
                        node = node->GetNextPtr();
                        const CColModel* model = e != nullptr ? e->GetColModel() : nullptr;
                        if (model == nullptr) continue;
                        CMatrix m;
                        e->GetTransform(&m);
                        CColPoint contact;
                        if (!CCollision::ProcessColModelsNew(raised, raised, *bikeModel, m, m, *model, &contact, false,
                                                             false, false, false, false, 0x1 | 0x2 | 0x8, nullptr,
                                                             false)) {
                            continue;
                        }
                        // Taken out of the world before it is deleted, or the sector lists would
                        // keep a pointer to freed memory.
                        CWorld::Remove(e);
                        delete e;
                    }
                }
                return true;
            });
        }
    }

    LoadingDisplay().LoadIconStop();
    CTimer::Update();
    ScriptEvents().CollectGarbage();
    GameAudio().LoadingMusic(false);
    m_bLoading = false;
}

void AreaTransitionManager::MoveThePlayer(const CVector& pos, float heading) {
    // Comes first, so that the vehicle test further down sees the player after any parting from
    // the vehicle.
    MovePlayerVehicle();
    CVector to = pos;
    CColPoint point;
    CEntity* hit = nullptr;
    // Looks for ground from one unit above pos to one below. For a z of 20 the line runs from 21
    // to 19: a hit at 19.4 gives 19.4, and no hit gives 21.5, above the target so that the player
    // drops onto whatever is there.
    if (CWorld::ms_aSectors != nullptr &&
        CWorld::ProcessVerticalLineForPed(pos + CVector(0.0f, 0.0f, 1.0f), pos.z - 1.0f, point, hit,
                                          CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS,
                                          nullptr)) {
        to.z = point.m_point.z;
    } else {
        to.z = pos.z + 1.5f;
    }
    CPed* player = FindPlayerPed();
    if (player != nullptr) {
        if (CEntity* vehicle = player->GetVehicleEntity()) {
            // The position set is that of the centre and not the base, so this distance is added
            // to stand the model on the ground instead of sinking it in.
            to.z += vehicle->GetDistanceFromCentreOfMassToBaseOfModel();
            vehicle->Teleport(to);
            vehicle->SetHeading(heading);
        } else {
            to.z += player->GetDistanceFromCentreOfMassToBaseOfModel();
            // On foot the player may start above the ground, up to the fallback height, and that
            // drop must not hurt.
            player->m_bNoDamageOnNextFall = true;
            player->Teleport(to);
            player->SetPedHeading(heading);
        }
    }
    CPedManager::OnAreaTransition();
}

void AreaTransitionManager::MovePlayerVehicle() {
    // In area 0 the player keeps the vehicle and is teleported with it; in any other area it is
    // left behind. On the full route currArea is already the destination, so entering such an area
    // by vehicle leaves the vehicle outside.
    if (CGameState::currArea == 0) return;
    CPedManager::LeaveVehicleBehind(FindPlayerPed());
}

void AreaTransitionManager::SetupStoredTransitionLocation(const VisibleAreaEnum& area, CPed* ped, Trigger* trigger) {
    if (ped == nullptr) return;
    CVector forward = ped->GetForwardVector();
    forward.Normalize();
    // Without a door prop the way back lies 2.5 units behind the ped, facing away from the
    // entrance: a ped at (10, 5) looking along (0, 1) gives (10, 2.5) and its heading less π.
    CVector position = ped->GetPosition() - forward * 2.5f;
    float heading = ped->GetHeading() - kPi;
    if (trigger != nullptr && trigger->m_pProp != nullptr) {
        CPropAnim* prop = trigger->m_pProp;
        CVector reverse = prop->GetForwardVector() * -1.0f;
        CVector centre = prop->GetPosition();
        if (const CColModel* model = prop->GetColModel()) {
            CMatrix m;
            prop->GetTransform(&m);
            // The middle of the bounding box is turned into world space, because a door's origin
            // may sit at its hinge and not at its centre.
            centre = Multiply3x3(m, (model->m_boundingBox.m_min + model->m_boundingBox.m_max) * 0.5f) + m.pos;
        }
        // The height stays that of the ped; the centre of a door lies above the floor and would
        // lift the return point.
        const float z = position.z;
        position = centre + reverse * 2.5f;
        position.z = z;
        // Heading 0 looks along +y: a reverse of (0, 1) gives 0 and one of (1, 0) gives -π/2.
        heading = std::atan2(-reverse.x, reverse.y);
    }
    m_StoredTransition.m_bValid = true;
    m_StoredTransition.m_vecPosition = position;
    m_StoredTransition.m_fHeading = heading;
    m_StoredTransition.m_Area = area;
    m_StoredTransition.m_bHasLookAt = false;
    m_StoredTransition.m_vecLookAt = CVector();
    m_bStoredTransitionValid = true;
}

// ---------------------------------------------------------------------------
// Area props, prop trees and pickups

void AreaTransitionManager::HandleProps() { CreateAreaProps(VisibleAreaEnum(CGameState::currArea)); }

void AreaTransitionManager::CreateAreaProps(const VisibleAreaEnum& area) {
    CPool<Trigger, Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr || CPools::ms_pPropAnimPool == nullptr) return;
    CMemIdScope id(2);
    const int season = GameTime().CurrentSeason();
    // Starts at 1, as trigger 0 is the placeholder that ClearAreaProps also passes over.
    for (int i = 1; i < pool->GetSize(); ++i) {
        Trigger* t = pool->GetSlot(i);
        // A trigger that already has its prop is skipped, so calling this again for the same area
        // adds only what is missing. Mission-specific triggers are left out here and in
        // ClearAreaProps alike.
        if (t == nullptr || t->m_pProp != nullptr || (t->m_nFlags & Trigger::kFlagMissionSpecific) != 0) continue;
        if (t->m_pPerimeter == nullptr || t->m_pPerimeter->m_nPlacementModel == -1) continue;
        if (t->m_nAreaCode != static_cast<int>(area) || t->m_nKind == 5) continue;
        const int model = t->m_pPerimeter->m_nPlacementModel;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
        if (info != nullptr && info->m_type == MODELINFO_PANIM &&
            !static_cast<const CPAnimModelInfo*>(info)->AppearsInSeason(season))
            continue;
        CMatrix m;
        // The yaw in m_vecYawPitchRoll is in degrees and m_fYaw in radians, so the latter is
        // converted before the two are subtracted: 90 and π/2 cancel out to 0.
        m.SetRotateZ((t->m_vecYawPitchRoll.x - t->m_fYaw / kDegToRad) * kDegToRad);
        CMatrix r;
        r.SetRotateY(t->m_vecYawPitchRoll.y * kDegToRad);
        m = r * m;
        r.SetRotateX(t->m_vecYawPitchRoll.z * kDegToRad);
        m = r * m;
        // Set after the three rotations are combined, so the products do not turn the position as
        // well.
        m.pos = t->m_vecPosition;
        CPropAnim* prop = CPools::CreatePropAnim(model, t->m_nAreaCode, m, 0.0f, t, true, 0);
        // When no prop can be made this trigger goes without one and the rest are still tried.
        if (prop == nullptr) continue;
        CWorld::Add(prop);
        MARROWFEN_TRACE("AreaTransitionManager::PlaceProp", model, m.pos.x, m.pos.y);
    }
}

void AreaTransitionManager::ClearAreaProps(const VisibleAreaEnum& area) {
    CPool<CPropAnim, CPropAnim>* pool = CPools::ms_pPropAnimPool;
    if (pool == nullptr) return;
    const Trigger* placeholder = g_TriggerManager.GetTrigger(0);
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPropAnim* prop = pool->GetSlot(i);
        if (prop == nullptr) continue;
        Trigger* t = prop->m_pTrigger;
        if (t == nullptr || t == placeholder || (t->m_nFlags & Trigger::kFlagMissionSpecific) != 0) continue;
        // The area is cut to a byte before the comparison, so a code of -1 is compared as 255.
        // Triggers of kind 5 are neither placed by CreateAreaProps nor deleted here.
        if (prop->m_nAreaCode == static_cast<uint8_t>(static_cast<int>(area)) || t->m_nKind == 5) continue;
        TriggerManager::DeleteProp(prop);
    }
}

void AreaTransitionManager::StartAreaProps(const CVector& at) {
    // Props come first, because the request for action trees finds them through the world's sector
    // lists, which they enter when created.
    HandleProps();
    RequestPropActionTrees(at);
}

// Uses the destination of the latest request, so it is meant for the surroundings of a move;
// StartAreaProps serves a place given by the caller.
void AreaTransitionManager::HandlePropActionTrees() { RequestPropActionTrees(m_Destination.m_vecPosition); }

void AreaTransitionManager::RequestPropActionTrees(const CVector& at) {
    if (CWorld::ms_aSectors == nullptr) return;
    // A prop can be listed in several sectors. Marking it with a fresh scan code makes the walk
    // handle it once.
    CWorld::AdvanceCurrentScanCode();
    const uint16_t code = CWorld::ms_nCurrentScanCode;
    world_walk::ForEachSectorOfSquare(at, 49.0f, [code](CSector& sector) {
        for (CPtrNode* node = sector.m_lists[world_walk::kObjects].GetFirst(); node != nullptr;
             node = node->GetNextPtr()) {
            CEntity* e = node->GetEntity();
            CPropAnim* prop = GetEntityAsPropAnim(e);
            if (prop == nullptr || prop->m_nScanCode == code) continue;
            prop->m_nScanCode = code;
            // An index of -1 stands for a prop without an action tree, and one whose tree is
            // already attached needs no request.
            if (prop->m_pActionTree != nullptr || prop->m_nActionTreeIndex == -1) continue;
            const int index = StreamIndex::kFirstActionTree + prop->m_nActionTreeIndex;
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
            // A tree already loaded or on its way is not asked for again, so many props sharing
            // one tree lead to a single request.
            if (info == nullptr || info->m_status == STREAMSTATE_LOADED || info->m_status == STREAMSTATE_REQUESTED) {
                continue;
            }
            CStreaming::RequestModel(index, 19);
        }
        return true;
    });
}

void AreaTransitionManager::AreaPickupLoad() {
    // The pickups of the previous call are removed first; otherwise loading the same area again
    // would place each of them twice.
    for (int handle : m_AreaPickups) PickupPlacement().RemovePickup(handle, true);
    m_AreaPickups.Clear();
    if (DATManager::ms_pPointListPool == nullptr) return;
    const int lists = g_PointListManager.GetNPointLists();
    for (int i = 0; i < lists; ++i) {
        PointList* list = g_PointListManager.GetPointList(i);
        if (list == nullptr || list->m_nAreaCode != CGameState::currArea || list->Size() == 0) continue;
        // The walk uses the list's own cursor, so nothing in the loop body may walk the same list.
        for (WorldPoint* p = list->Begin(); p != nullptr; p = list->Next()) {
            if (p->m_nPickupModel == 0) continue;
            const PickupButes* butes = p->m_pPickupButes;
            // A pickup counts as once-only without a tuning record or with both values at 0; if it
            // was taken before, it stays away. With respawns 0 and reappearing 1 it is placed
            // again even after it was picked up.
            const bool onceOnly = butes == nullptr || (butes->m_nRespawns == 0 && butes->m_nReappearsOnReload == 0);
            if (onceOnly && PickupPlacement().PickupPickedUp(p->m_nPickupModel, p->m_vecPosition)) continue;
            const int handle = PickupPlacement().PlacePickup(list->m_nNameHash, p->m_vecPosition, p->m_nPickupModel,
                                                             p->m_pPickupButes);
            // The handle is kept so that the next call can remove this pickup.
            m_AreaPickups.PushBack(handle);
        }
    }
}

// ---------------------------------------------------------------------------

void AreaTransitionManager::Render() {
    // Only an area load draws here: the start-up screens are the loading
    // screen's own.
    if (!ms_AreaTransitionManager.m_bLoading) return;
    // When the camera refuses to begin, nothing is drawn and EndUpdate must not be called, so the
    // whole frame is skipped.
    if (Scene.camera == nullptr || !Scene.camera->BeginUpdate(true)) return;
    HudService().InitFontPerFrame();
    LoadingDisplay().DrawFadeLayers();
    LoadingDisplay().LoadIconRender();
    CHomeButtonMenu* menu = CHomeButtonMenu::getInstance();
    // Drawn last, so that the menu lies over the fade layers and the loading icon.
    if (menu->isActive()) menu->Render();
    Scene.camera->EndUpdate();
    Scene.camera->ShowRaster();
}

bool AreaTransitionManager::AreaIsAStore(signed char area) {
    // Negative codes wrap to 128 or more and match no case: -1 becomes 255, which is not a store.
    switch (static_cast<uint8_t>(area)) {
    case 26: case 28: case 29: case 30: case 33: case 34: case 39: case 44: case 46: case 50: case 56:
        return true;
    default:
        return false;
    }
}
