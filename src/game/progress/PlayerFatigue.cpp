// The player's fatigue: normal, fatigued and tired by the clock and by
// timers in game minutes; a refresh steps back once; a tired player who
// stays up collapses and passes out.
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/UserInputManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/hud/HUDWeapons.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/tuning/PedButes.h"
#include "game/visuals/ChannelFilter.h"

namespace {

// Clock's hour and minute now.
int FatigueHour() { return Clock::ms_nGameClockHours; }
int FatigueMinute() { return Clock::ms_nGameClockMinutes; }

// 02:00 to 06:59: no refresh, and a fatigued player turns tired.
bool InSmallHours() { return FatigueHour() >= 2 && FatigueHour() < 7; }
// From 02:00 to 07:59 at minutes 2 to 59: tired at once, and a tired
// player's timer is full.
bool InCollapseHours() { return FatigueHour() >= 2 && FatigueHour() <= 7 && FatigueMinute() > 1; }

// Zero or negative minutes give 0, which RunFraction counts as already run out.
uint32_t MinutesToMs(int32_t minutes) {
    return minutes > 0 ? uint32_t(minutes) * Clock::ms_nMillisecondsPerGameMinute : 0u;
}

// How far a timer has run through its duration; a zero duration has run
// out at once.
float RunFraction(uint32_t timer, uint32_t duration) {
    // The 2.0 only has to lie above 1, the mark UpdatePhysicalState tests for the end of a state.
    return duration > 0 ? float(timer) / float(duration) : 2.0f;
}

// Stops at 0, since the unsigned timer would otherwise wrap to a huge value and count as run out.
void Lower(uint32_t& timer, uint32_t by) { timer = timer > by ? timer - by : 0u; }

constexpr const char* kLadderFallNode = "/Global/Ladder/Ladder_Damage/Fall/Into_Fall";
constexpr const char* kLadderTree = "Props/Ladder.act";
constexpr const char* kCollapseNode =
    "/Global/Player/Default_KEY/Locomotion/GlobalLoco/Locomotion/LocomotionExecutes/Exhausted_Collapse/"
    "Exhausted_Collapse_LoadCheck";
constexpr const char* kPlayerTree = "Act/Player.act";

}  // namespace

// Stores the state clamped to 0..2 and marks it as not entered, so the next UpdatePhysicalState
// that reaches its switch runs the entry branch and zeroes that state's timer. Setting the same
// state again restarts it, so code that runs every frame compares first.
void CPlayerInfo::SetPhysicalState(char state) {
    const int clamped = state < 0 ? 0 : state > 2 ? 2 : state;
    m_nPhysicalState = static_cast<int8_t>(clamped);
    m_nEnteredState = kStateNotEntered;
    SetFlag(kFlagRefreshed, false);
    SetFlag(kFlagCollapseStarted, false);
}

bool CPlayerInfo::RefreshPhysicalState() {
    if (InSmallHours()) return false;
    if (m_nPhysicalState == kStateNormal || GetFlag(kFlagRefreshed)) return false;
    SetPhysicalState(static_cast<char>(m_nPhysicalState - 1));
    // Set after SetPhysicalState, which clears it. The flag blocks a second refresh until the
    // state is next set, and selects the refreshed duration.
    SetFlag(kFlagRefreshed, true);
    return true;
}

// The clock may force a state first; then the switch runs the current state's timer and works out
// the strength of the screen effect. The effect is switched off at the top, so every early return
// leaves it off, and the returns before the switch also leave the timers standing.
void CPlayerInfo::UpdatePhysicalState() {
    CChannelFilter::m_bTiredEffectEnable = false;
    if (g_CameraManager.RenderWideScreen() || CCutsceneMgr::IsRunning()) return;
    if (Clock::m_bPaused) {
        // The compare keeps a player who is already normal from losing the refreshed flag while
        // the clock is paused.
        if (m_nPhysicalState != kStateNormal) SetPhysicalState(kStateNormal);
        return;
    }
    // Stands before the ped checks, so a fatigued player turns tired even while the ped is not in
    // control or the screen is fading.
    if (InSmallHours() && m_nPhysicalState == kStateFatigued) SetPhysicalState(kStateTired);

    CPed* ped = m_pPed;
    if (ped == nullptr || !ped->IsPedInControl() || CCutsceneMgr::IsRunning() ||
        g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_RUNNING)
        return;

    const int h = FatigueHour();
    const int m = FatigueMinute();
    // 01:00 to 01:30 forces fatigued, on a tired player too, and 01:31 onwards forces tired. A
    // refresh at 01:40 is therefore undone by the next update that gets here. At 02:00 and 02:01
    // nothing is forced here.
    if (h == 1 && m <= 30) {
        if (m_nPhysicalState != kStateFatigued) SetPhysicalState(kStateFatigued);
    } else if ((h == 1 && m > 30) || InCollapseHours()) {
        if (m_nPhysicalState != kStateTired) SetPhysicalState(kStateTired);
    }

    const PlayerButes& butes = PlayerButes::Current();
    uint32_t duration = 0;
    // The refreshed flag comes first, so a player refreshed from tired to fatigued runs the
    // refreshed duration, not the fatigued one. A normal player without the flag gets 0, which the
    // switch does not use.
    if (GetFlag(kFlagRefreshed)) duration = MinutesToMs(butes.m_nRefreshedMinutes);
    else if (m_nPhysicalState == kStateFatigued) duration = MinutesToMs(butes.m_nFatiguedMinutes);
    else if (m_nPhysicalState == kStateTired) duration = MinutesToMs(butes.m_nTiredMinutes);

    const uint32_t frameMs = CTimer::GetFrameDurationInMilliseconds();
    // The first update in a state only zeroes its timer; frame time counts from the one after.
    const bool entering = m_nEnteredState != m_nPhysicalState;
    float strength = 0.0f;
    switch (m_nPhysicalState) {
    case kStateNormal:
        if (entering) {
            m_nEnteredState = kStateNormal;
            m_nNormalTimer = 0;
            SetFlag(kFlagCollapseStarted, false);
        } else if (GetFlag(kFlagRefreshed)) {
            // Only a refreshed player runs a timer here; without the flag, it is the clock checks
            // above that end the normal state.
            m_nNormalTimer += frameMs;
            if (RunFraction(m_nNormalTimer, duration) > 1.0f) SetPhysicalState(kStateFatigued);
        }
        return;
    case kStateFatigued:
        if (entering) {
            m_nEnteredState = kStateFatigued;
            m_nFatiguedTimer = 0;
        } else {
            m_nFatiguedTimer += frameMs;
            float r = RunFraction(m_nFatiguedTimer, duration);
            if (r > 1.0f) {
                SetPhysicalState(kStateTired);
                r = 1.0f;
            }
            // Tops out at 0.5, where the tired state begins, so the effect does not jump at the
            // change. Half the duration gives 0.25.
            strength = 0.5f * r;
        }
        break;
    default:
        if (entering) {
            m_nEnteredState = kStateTired;
            m_nTiredTimer = 0;
            SetFlag(kFlagCollapseStarted, false);
            strength = 0.5f;
            break;
        }
        // From the full duration, any frame time above 0 carries the timer past the end in this
        // same update.
        if (InCollapseHours()) m_nTiredTimer = duration;
        m_nTiredTimer += frameMs;
        if (const float r = RunFraction(m_nTiredTimer, duration); r <= 1.0f) {
            // A quarter of the duration gives 0.5 + 0.125 = 0.625.
            strength = 0.5f + 0.5f * r;
            break;
        }
        strength = 1.0f;
        // Two stages on separate updates: the first one past the end starts the collapse and sets
        // the flag, a later one past the end finds it set and passes out.
        if (!GetFlag(kFlagCollapseStarted)) {
            StartCollapse(*ped);
        } else {
            PassOut(*ped);
            return;
        }
        break;
    }

    // An alpha of 2 gives 0.008 and lets the effect show; 3 gives 0.012 and keeps it off.
    if (g_CameraManager.m_fFadeAlpha / 255.0f < 0.01f) {
        CChannelFilter::m_rTiredEffectStrength = strength;
        CChannelFilter::m_bTiredEffectEnable = strength > 0.01f;
    }
}

void CPlayerInfo::StartCollapse(CPed& ped) {
    // The held ped drops its own hold first, if it has one, then the player lets go, so the
    // grapple is undone before the action changes.
    if (CPed* held = ped.GetGrappleTarget()) {
        if (held->GetGrappleTarget() != nullptr) held->ReleaseGrappleTarget();
        ped.ReleaseGrappleTarget();
    }
    ActionController* controller = ped.GetActionController();
    // Asked before Stop, which ends what the controller is playing.
    const bool climbing = controller != nullptr && controller->IsPlaying(GlobalName::Climbing, false, false);
    if (controller != nullptr) controller->Stop();
    if (climbing) {
        ped.SetActionNode(kLadderFallNode, kLadderTree);
        // Outside the hours in which UpdatePhysicalState refills the timer, this puts PassOut off
        // by up to 400 ms.
        Lower(m_nTiredTimer, 400);
    } else if (CPed::gPlayerIsSwimming || ped.IsInVehicle()) {
        // No collapse node there: a bare hit reaction, no attacker, no force.
        ped.PlayHitReaction(0.0f, 0.0f, nullptr, -1, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f, 0.0f,
                            false, false, false, 0, 0.0f, COLLISION_TYPE_NONE);
    } else if (!ped.m_bInStealthProp && !ped.m_PedFlags.Get(kPedFlagHoldingHands)) {
        ped.SetActionNode(kCollapseNode, kPlayerTree);
        Lower(m_nTiredTimer, 1400);
    }
    // Set on every path, also when no node was started; without it PassOut would not be reached.
    SetFlag(kFlagCollapseStarted, true);
}

void CPlayerInfo::PassOut(CPed& ped) {
    MARROWFEN_TRACE("CPlayerInfo::PassOut");
    if (auto* player = dynamic_cast<CPlayerPed*>(&ped)) player->m_bPassedOut = true;
    // Also clears the collapse flag, so the next update does not pass the player out again.
    SetPhysicalState(kStateNormal);
    // 04:10 goes back to 02:00, while 02:45 stays as it is.
    if (Clock::ms_nGameClockHours != 2) Clock::SetGameClock(2, 0);
    ped.OnDeath(false, true);
    // On a mission the restart reason keeps its value.
    if (!g_MissionMgr.IsOnMission()) m_nRestartReason = kRestartPassedOut;
    HUDWeapons::WeaponOff();
    ped.SetMotionSpeed(0.0f);
    // Input stays off until something enables it, as MakePlayerSafe(false) does.
    g_UserInputManager.SetInputEnabledFromScripts(false);
}
