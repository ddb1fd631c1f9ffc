/*
 * Runs a timed gesture challenge between two peds in slow motion. `StartPrank` finds the target,
 * slows the timer, arms the motion sensors and shows the prompt; `Update` is then polled and looks
 * for the gesture before it looks at the time. Success, failure and a refused start all go through
 * `EndCurrentPrank`, which puts sensors, prompt and game speed back. The state sits in one shared
 * instance, and the sensors and buttons read are those of pad 0.
 */
#include "game/progress/PrankSystem.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/camera/CameraManager.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/peds/Ped.h"

const char* const PrankSystem::kAbortNode =
    "/Global/Player/Social_Actions/HarassMoves/Humiliations/Humiliate_Init/ABORT/TARGET_ABORT";

namespace {

constexpr int kMoveGestures[PrankSystem::kNumMoves] = {3, 4, 1, 2, 5, 7, 8, 14, 13, 8, 8, 0, 0};

PrankSystem::Links gPrankLinks;

// A null ped is ignored, so `FailPrank` can pass both peds unchecked. A link set through
// `SetLinks` replaces the ped's own node change instead of adding to it.
void PlayNode(CPed* ped, const char* path) {
    if (ped == nullptr) return;
    if (gPrankLinks.playNode != nullptr) {
        gPrankLinks.playNode(ped, path);
        return;
    }
    ped->SetActionNode(path, nullptr);
}

void SetSensors(int shakeTime, float ratio) {
    Pad* pad = CPads::GetPad(0);
    pad->GetRemoteMotion().SetShakeTime(shakeTime);
    pad->GetRemoteMotion().SetShakeRatio(ratio);
    pad->GetNunchukMotion().SetShakeTime(shakeTime);
    pad->GetNunchukMotion().SetShakeRatio(ratio);
}

}  // namespace

void PrankSystem::SetLinks(const Links& links) { gPrankLinks = links; }

PrankSystem& PrankSystem::getInstance() {
    static PrankSystem s_Instance;
    return s_Instance;
}

// Move 0 gives 3 and move 7 gives 14; -1 or 13 lies outside the table and gives -1, which
// `StartPrank` turns into 0.
int PrankSystem::GestureOfMove(int move) { return move >= 0 && move < kNumMoves ? kMoveGestures[move] : -1; }

bool PrankSystem::StartPrank(int controller, int move, CPed* prankster) {
    MARROWFEN_TRACE("PrankSystem::StartPrank", controller, move);
    // A new start replaces whatever runs.
    m_bActive = true;
    m_pPrankster = prankster;
    m_pTarget = nullptr;
    if (prankster != nullptr) {
        // The ped held in a grapple comes first; the general target is asked only when there is no
        // grapple.
        m_pTarget = prankster->GetGrappleTarget();
        if (m_pTarget == nullptr) m_pTarget = GetEntityAsPed(prankster->GetTarget());
    }
    if (m_pTarget == nullptr) {
        // Ended while still marked active, so that a prank this one
        // replaces gives normal speed back.
        EndCurrentPrank();
        return false;
    }
    CTimer::ms_fTimeScale = kPrankTimeScale;
    m_nController = controller;
    m_nMove = move;
    m_nGesture = GestureOfMove(move);
    if (m_nGesture < 0) m_nGesture = 0;

    SetSensors(kPrankShakeTime, kPrankShakeRatio);
    Pad* pad = CPads::GetPad(0);
    switch (controller) {
    case kRemote: pad->GetRemoteMotion().WaitForMove(m_nGesture); break;
    case kNunchuk: pad->GetNunchukMotion().WaitForMove(m_nGesture); break;
    case kBoth:
        pad->GetRemoteMotion().WaitForMove(m_nGesture);
        pad->GetNunchukMotion().WaitForMove(m_nGesture);
        break;
    default:
        // An unknown controller leaves nothing running; the slow motion
        // just set is undone with it.
        EndCurrentPrank();
        return false;
    }
    // The start time is only recorded. The window is measured by `m_nElapsed`, so the count and
    // its carry must both restart at zero.
    m_nStartTime = CTimer::m_snTimeInMilliseconds;
    m_nElapsed = 0;
    m_fElapsedCarry = 0.0f;
    HUDPrankSystem& hud = HUDPrankSystem::Get();
    hud.SetVisible(true);
    hud.SetTexture(controller, move);
    return true;
}

bool PrankSystem::MoveDone() const {
    // Both buttons must be down at the same poll; the controller given at the start plays no part
    // in this move.
    if (m_nMove == kButtonMove)
        return Platform_GetUserInputState(UserInput::INPUT_A, 0) != 0.0f &&
               Platform_GetUserInputState(UserInput::INPUT_B, 0) != 0.0f;
    Pad* pad = CPads::GetPad(0);
    switch (m_nController) {
    case kRemote: return pad->GetRemoteMotion().IsMoveDone();
    case kNunchuk: return pad->GetNunchukMotion().IsMoveDone();
    case kBoth: return pad->GetRemoteMotion().IsMoveDone() && pad->GetNunchukMotion().IsMoveDone();
    default: return false;
    }
}

bool PrankSystem::Update() {
    if (!m_bActive) return false;
    CTimer::ms_fTimeScale = kPrankTimeScale;
    // Whole milliseconds are counted and the fraction carried over: dropped
    // each frame, a frame under a millisecond of slowed time (any rate above
    // 50 frames a second) would never close the window.
    const float step = CTimer::ms_fTimeStep / 50.0f * 1000.0f + m_fElapsedCarry;
    // At 60 frames a second a slowed frame is about 0.83 ms: the first counts 0 and carries 0.83,
    // the second reaches 1.67, counts 1 and carries 0.67.
    const uint32_t whole = step > 0.0f ? static_cast<uint32_t>(step) : 0u;
    m_fElapsedCarry = step > 0.0f ? step - static_cast<float>(whole) : 0.0f;
    m_nElapsed += whole;
    if (m_nMove != kButtonMove && m_nController != kRemote && m_nController != kNunchuk &&
        m_nController != kBoth) {
        m_bActive = false;
        return false;
    }
    // A letterboxed scene cuts in: the prank counts as made.
    if (MoveDone() || g_CameraManager.m_bBorderMode) {
        EndCurrentPrank();
        return false;
    }
    // The move was tested first, so one made on the closing frame still counts. A count of exactly
    // 300 goes on and 301 fails.
    if (m_nElapsed > kWindowMs) {
        FailPrank();
        return false;
    }
    return true;
}

void PrankSystem::FailPrank() {
    MARROWFEN_TRACE("PrankSystem::FailPrank");
    PlayNode(m_pPrankster, kAbortNode);
    PlayNode(m_pTarget, kAbortNode);
    EndCurrentPrank();
}

void PrankSystem::EndCurrentPrank() {
    SetSensors(kNormalShakeTime, kNormalShakeRatio);
    Pad* pad = CPads::GetPad(0);
    pad->GetRemoteMotion().WaitForMove(0);
    pad->GetNunchukMotion().WaitForMove(0);
    HUDPrankSystem::Get().SetVisible(false);
    // Speed is restored only for a running prank, so a call while idle leaves a time scale set
    // elsewhere alone.
    if (m_bActive) {
        m_bActive = false;
        CTimer::ms_fTimeScale = 1.0f;
    }
}
