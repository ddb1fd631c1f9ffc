/*
 * Takes one mission from its start to its end as a state machine that Update drives. MissionStart
 * claims the active instance and begins with the fade; MissionSucceed and MissionFail record the
 * outcome and change the state, and later updates do the rest. Those wait in turn for fades, the
 * completion display and the script's "MissionSetup", "main" and "MissionCleanup" threads before
 * moving on. A failure goes either to a restart prompt or through the same ending as a success.
 * The manager has a primary and a secondary instance of this type, and m_pMgr must be set before a
 * mission can start.
 */
#include "game/missions/MissionRunInst.h"

#include <cstdio>

#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionLinks.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/core/GameTime.h"
#include "game/world/World.h"

namespace {
bool FadeRunning() { return g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_RUNNING; }
// In the less garish style the completion display holds nothing up.
bool CompletionShowing() { return Minigame::IsShowingCompletion() && !Minigame::ms_bLessGarish; }
bool ControlPressed(UserInput::Type control) {
    // A reader set in ms_pReadControl takes the place of the platform's input; any value above 0
    // counts as pressed.
    const float value = CMissionRunInst::ms_pReadControl != nullptr ? CMissionRunInst::ms_pReadControl(control, 0)
                                                                    : Platform_GetUserInputState(control, 0);
    return value > 0.0f;
}
}  // namespace

const CMissionData& CMissionRunInst::Data() const { return m_pMgr->Data(m_nMission); }

// Decided by address, so a copy of the primary instance is not primary.
bool CMissionRunInst::IsPrimary() const { return m_pMgr != nullptr && this == &m_pMgr->PrimInst(); }

// Null without a manager or a valid mission. The record's own string may be empty, which is why
// callers that start threads test for that as well.
const char* CMissionRunInst::ScriptName() const {
    if (m_pMgr == nullptr || !m_pMgr->IsValidMission(m_nMission)) return nullptr;
    return Data().m_ScriptName.GetString();
}

bool CMissionRunInst::ScriptThreadAlive(const char* thread) const {
    const char* script = ScriptName();
    return script != nullptr && MissionScripts().ThreadAlive(script, thread);
}

// The textures and an open dialog are let go first, because the assignment overwrites the members
// that refer to them. The manager pointer is the one thing carried over.
void CMissionRunInst::Init() {
    CMissionMgr* mgr = m_pMgr;
    RemoveTextures();
    if (m_Dialog.IsOpen()) m_Dialog.Answer(0);
    *this = CMissionRunInst();
    m_pMgr = mgr;
}

// The way out when the state or the mission index makes no sense: it drops the mission without
// running any script or cleanup step.
void CMissionRunInst::ResetState() {
    m_bFromRestart = false;
    m_bNoFade = false;
    m_bEndedWithPrimary = false;
    m_bDontFadeInAfterCompletion = false;
    m_bConcurrentMissionsAllowed = false;
    m_nState = kIdle;
    m_pActiveInst = nullptr;
    m_nMission = -1;
}

// Refused while this instance still holds an active instance, so FinishCleanup has to let go of it
// before another mission can start here.
void CMissionRunInst::MissionStart(int mission) {
    if (m_pMgr == nullptr || !m_pMgr->IsValidMission(mission) || m_pActiveInst != nullptr) return;
    const int slot = m_pMgr->FindMissionInstSlot(mission);
    if (slot < 0) return;  // not offered
    m_nLastPassedMission = -1;
    m_nMission = mission;
    CMissionState& state = m_pMgr->State(mission);
    // Counted here and not in MissionSetup, so a restart from the prompt is not a new attempt.
    ++state.m_nAttempts;
    state.Set(CMissionState::kAttempted, true);
    if (Data().m_nType == kMissionTypeClass) m_pMgr->UpdateAttemptedClasses();
    m_pActiveInst = &m_pMgr->ActiveInst(slot);
    // Entered even when no fade is asked for below; Update then finds none running and goes on at
    // its next turn.
    m_nState = kFadingOut;
    m_pMgr->CountsChanged();
    m_bFromRestart = false;
    // A screen that is already covered, as after a cancelled mission, is not faded a second time.
    if (!Data().m_bNoFade && g_CameraManager.GetScreenFadeStatus() != CameraManager::FADE_COVERED) m_pMgr->SetFadeOut();
    m_bTitleSuppressed = false;
    MissionLinks().ClearPlayerMissionFlag();
    // The texts and the dictionary are known by the script's bare name.
    if (m_pMgr->GetMissionName(mission, m_szName, sizeof(m_szName)) == nullptr) m_szName[0] = '\0';
}

// Called on several updates in a row while the mission is set up and faded in, so the text set in
// the script's setup can still appear; each call tests the conditions anew.
void CMissionRunInst::ShowTitle() {
    const CMissionData& data = Data();
    const int type = data.m_nType;
    if (type != kMissionTypeNormal && type != kMissionTypeSecondary && type != kMissionTypeClass) return;
    const char* title = data.m_Title.GetString();
    if (!data.m_bShowTitle || m_bTitleSuppressed || title == nullptr || *title == '\0') return;
    MissionLinks().ShowTitle(title);
}

void CMissionRunInst::MissionSetup() {
    if (m_pActiveInst == nullptr) return;
    const CMissionData& data = Data();
    MissionLinks().LoadMissionText(m_szName, data.m_nType == kMissionTypeMinigame);
    // The slot is about to be written again, so a dictionary still in it is released first.
    if (m_nTxdSlot >= 0) RemoveTextures();
    if (data.m_bMissionTextures) {
        char path[96];
        std::snprintf(path, sizeof(path), "TXD/Missions/%s.TXD", m_szName);
        m_nTxdSlot = LoadMissionTxd(m_szName, path);
        if (m_nTxdSlot >= 0) AssociateModelIndiciesWithTextures();
    }
    MissionLinks().PrepareWorldForMission(!data.m_bAlliesAllowed);
    if (!data.m_bNoFade) CWorld::ClearExcitingStuffFromArea(CVector(0.0f, 0.0f, 0.0f), 4000.0f, 1);
    // Cleared before the setup thread takes its first steps, so that what the script sets during
    // them is kept.
    m_bDontFadeIn = false;
    m_bNoFade = false;
    m_bDontFadeInAfterCompletion = false;
    const char* script = ScriptName();
    if (script != nullptr && *script != '\0') {
        IMissionScripts& scripts = MissionScripts();
        scripts.Load(script, false);
        // The script must outlive its setup thread, because "main" is started on it later.
        scripts.SetFinishWhenIdle(script, false);
        scripts.AddThread(script, "MissionSetup");
        // Up to five steps are run at once, so a short setup is over before this returns. A longer
        // one goes on, and kSettingUp waits for it.
        for (int step = 0; step < 5 && scripts.ThreadAlive(script, "MissionSetup"); ++step) scripts.StepAll();
    }
    // Arrests and knock-outs from before this point are forgotten; those recorded from here on
    // count, even while the mission is not yet running.
    m_bBusted = false;
    m_bKnockedOut = false;
    m_bExtraFailure = false;
    m_nLastPassedMission = -1;
}

// Starts the thread and the "Run" node but leaves m_nState alone; the callers in Update set it to
// kRunning afterwards.
void CMissionRunInst::MissionRun() {
    if (m_pActiveInst == nullptr) return;
    const char* script = ScriptName();
    if (script != nullptr && *script != '\0') {
        MissionScripts().Load(script, true);
        MissionScripts().AddThread(script, "main");
    }
    m_pActiveInst->RunNode(*m_pMgr, "Run");
}

// Accepted just while the mission runs. Nothing is ended here: the outcome and the wish for a fade
// are noted, and Update carries the ending through from kEndingMain.
void CMissionRunInst::MissionSucceed(bool debug, bool fadeOut, bool) {
    MARROWFEN_TRACE("CMissionRunInst::MissionSucceed", debug, fadeOut);
    m_bDebugOutcome = debug;
    if (m_pActiveInst == nullptr || m_nState != kRunning) return;
    m_bPassed = true;
    if (fadeOut)
        m_pMgr->SetFadeOut();
    else
        m_bNoFade = true;
    m_nState = kEndingMain;
    if (Data().m_bUpgrade) MissionLinks().UnlockPlayerUpgrade(28, m_nMission);
    if (const char* script = ScriptName()) MissionScripts().RemoveAllThreadsQueued(script);
}

// Returns true when this call turned a running mission into a failed one. In another state with an
// active instance it records the reasons and changes nothing else.
bool CMissionRunInst::MissionFail(bool debug, bool busted, bool knockedOut, bool fadeOut, bool showText,
                                  const char* text, bool extra) {
    MARROWFEN_TRACE("CMissionRunInst::MissionFail", debug, busted, knockedOut, fadeOut, showText, text, extra);
    if (m_pActiveInst == nullptr) return false;
    // The reasons add up: a later call without an arrest does not clear an earlier one.
    m_bBusted = m_bBusted || busted;
    m_bKnockedOut = m_bKnockedOut || knockedOut;
    m_bExtraFailure = m_bExtraFailure || extra;
    if (m_nState != kRunning) return false;
    if (showText) {
        // An arrest or a pass-out recorded before the mission ran still
        // names the failure, whatever reason the caller gives.
        const char* reason = text;
        if (m_bBusted) {
            reason = "M_FAIL_BUSTED";
        } else if (m_bKnockedOut) {
            const int h = GameTime().ClockHours();
            // True from 1:59 to 4:59: 1:58 and 5:00 give "M_FAIL_DEAD", while 1:59 and 4:30 give
            // "M_FAIL_PASSOUT".
            const bool passOut = (h == 1 && GameTime().ClockMinutes() >= 59) || (h >= 2 && h <= 4);
            reason = passOut ? "M_FAIL_PASSOUT" : "M_FAIL_DEAD";
        }
        MARROWFEN_TRACE("CMissionRunInst::FailureText", reason);
        Minigame::SetCompletion("M_FAIL", false, 0.0f, reason, nullptr, 0);
    }
    m_bPassed = false;
    m_nState = kFailedWaiting;
    m_bDebugOutcome = debug;
    m_bNoFade = !fadeOut;
    return true;
}

// A script that is not loaded has nothing to end. The wait for its "main" thread is left to
// kWaitingMain.
void CMissionRunInst::MissionEndMain() {
    const char* script = ScriptName();
    if (script == nullptr || !MissionScripts().Loaded(script)) return;
    MissionScripts().SetFinishWhenIdle(script, false);
    MissionScripts().Terminate(script);
}

// The script is to finish once idle, so after the cleanup thread it lets itself go; until then
// kWaitingCleanup watches that thread.
void CMissionRunInst::MissionStartCleanup() {
    const char* script = ScriptName();
    if (script == nullptr || *script == '\0') return;
    MissionScripts().Load(script, true);
    MissionScripts().AddThread(script, "MissionCleanup");
    MissionScripts().SetFinishWhenIdle(script, true);
}

// Runs before the prompt after a restartable failure and from FinishCleanup on the other endings.
// It needs the active instance for the "Succeed" or "Fail" node and leaves it set, which lets a
// restart call MissionSetup again.
void CMissionRunInst::MissionCleanup() {
    if (m_pActiveInst == nullptr) return;
    MissionLinks().ClearPlayerMissionFlag();
    CMissionState& state = m_pMgr->State(m_nMission);
    if (m_bPassed) {
        MissionLinks().SayMissionPassed(m_nMission);
        m_nLastPassedMission = m_nMission;
        // Stops at 65535 instead of wrapping to 0, which would make a passed mission look
        // unpassed.
        if (state.m_nSuccesses < 0xFFFF) ++state.m_nSuccesses;
        // Only the first pass adds to the total.
        if (state.m_nSuccesses == 1) m_pMgr->UpdateSuccessCount();
        m_pMgr->CountsChanged();
        m_pActiveInst->RunNode(*m_pMgr, "Succeed");
    } else {
        m_nLastPassedMission = -1;
        m_pActiveInst->RunNode(*m_pMgr, "Fail");
    }
    MissionScripts().GarbageCollect();
    MissionLinks().RestoreWorldAfterMission(m_nMission, IsPrimary());
    m_pMgr->m_bAutoRestart = false;
    if (m_nTxdSlot >= 0) RemoveTextures();
    m_nTextureCount = 0;
    m_bConcurrentMissionsAllowed = false;
}

// With nothing running the new mission starts at once. Otherwise its index is kept and the running
// one is paused until the question is answered.
void CMissionRunInst::RequestCancelForSecondaryMission(int mission) {
    if (!IsAnyMissionRunning()) {
        m_pMgr->MissionStart(mission, false);
        return;
    }
    m_nPendingMission = mission;
    m_bCancelRequested = true;
    // Update handles the question before it looks at this flag, so the pause does not block the
    // answer.
    m_bPaused = true;
    MissionLinks().SetInputEnabledFromAreaTransitions(false);
    m_Dialog.SetDialog(1, "EXIT_MISSION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
    m_bDialogShown = true;
}

// The same outcome as a confirmed question, without asking. The failure shows no text, and
// FinishCleanup starts the pending mission.
void CMissionRunInst::CancelForSecondaryMission(int mission) {
    m_nPendingMission = mission;
    m_bCancelConfirmed = true;
    m_bCancelRequested = false;
    MissionFail(false, false, false, true, false, nullptr, false);
}

void CMissionRunInst::HandleCancelQuestion() {
    // Response 2 confirms the cancel. It is looked at before the test for an open dialog, as the
    // answer may arrive while the box is still up.
    if (m_bDialogShown && m_Dialog.GetResponse() == 2) {
        if (m_Dialog.IsOpen()) m_Dialog.Answer(2);
        m_bDialogShown = false;
        m_bCancelConfirmed = true;
        m_bCancelRequested = false;
        m_bPaused = false;
        MissionFail(false, false, false, true, false, nullptr, false);
        return;
    }
    // Still open means still undecided. A box closed with any other answer falls through, and the
    // running mission goes on as if nothing had been asked.
    if (m_Dialog.IsOpen()) return;
    m_bDialogShown = false;
    m_bCancelConfirmed = false;
    m_bCancelRequested = false;
    m_bPaused = false;
    m_nPendingMission = -1;
    MissionLinks().SetInputEnabledFromAreaTransitions(true);
    MissionLinks().StopPlayerNode("/Global/SimpleLoco/Mission/InvulnerableIdle");
}

// The order matters: MissionCleanup needs the active instance, the clock and state steps need
// m_nMission, and just after those may the instance be released for a pending mission.
void CMissionRunInst::FinishCleanup() {
    MissionCleanup();
    const CMissionData& data = Data();
    const bool cancelConfirmed = m_bCancelConfirmed;
    // When it ended along with the primary, this instance leaves the failure handling, the clock
    // and the fade alone.
    if (!m_bEndedWithPrimary) {
        if (!m_bPassed && !data.m_bRestartable) {
            MissionLinks().GameLogicMissionFail(m_bBusted, m_bKnockedOut, m_bExtraFailure);
            if (m_bBusted || m_bKnockedOut || m_bExtraFailure) MissionLinks().ResurrectPlayer(data.m_bAutoStart != 0);
        }
        if (data.m_bClockFlag) {
            // A class moves the clock on even when failed; another failed mission gets back the
            // time stored in kSettingUp.
            if (m_bPassed || data.m_nType == kMissionTypeClass) {
                // The increment is applied on top of the set time, and the step to an exit time
                // comes last, so the three can build on each other.
                if (data.m_bSetClock) GameTime().SetClock(data.m_nHour, data.m_nMinute);
                if (data.m_nClockIncrement > 0) GameTime().IncrementClock(unsigned(data.m_nClockIncrement));
                if (data.m_bExitTime) CMissionMgr::AdvanceToNextGoodMissionExitTime();
            } else {
                GameTime().RestoreClock();
            }
        }
        // After a cancel no fade in is asked for, because the pending mission is started below and
        // wants the screen covered anyway.
        if (!m_bDontFadeInAfterCompletion && !m_bBusted && !m_bKnockedOut && !m_bExtraFailure && !cancelConfirmed)
            m_pMgr->SetFadeIn();
    }
    m_nState = kFinished;
    m_pActiveInst = nullptr;
    m_bFromRestart = false;
    m_bNoFade = false;
    m_bEndedWithPrimary = false;
    m_bDontFadeInAfterCompletion = false;
    CMissionState& state = m_pMgr->State(m_nMission);
    // Forced availability lasts for one run, so both flags go once that run is over.
    if (state.Has(CMissionState::kForcedAvailable)) {
        state.Set(CMissionState::kForcedAvailable, false);
        state.Set(CMissionState::kStartedFromDebug, false);
    }
    m_pMgr->m_bRefreshActivations = true;
    m_bCancelRequested = false;
    if (cancelConfirmed) {
        // Copied out first, since the instance has to be idle and without a mission or pending
        // index by the time the manager starts the next one and may choose this instance for it.
        const int pending = m_nPendingMission;
        m_nState = kIdle;
        m_nMission = -1;
        m_bConcurrentMissionsAllowed = false;
        m_bCancelConfirmed = false;
        m_nPendingMission = -1;
        MissionLinks().SetInputEnabledFromAreaTransitions(true);
        m_pMgr->MissionStart(pending, false);
    }
}

// Takes at most one state change per call. A cancel question comes before everything else, and any
// open dialog box stops the machine where it is.
void CMissionRunInst::Update() {
    if (m_pMgr == nullptr) return;
    if (m_bCancelRequested && !m_bCancelConfirmed) {
        HandleCancelQuestion();
        return;
    }
    if (m_bPaused || DialogBoxType::NumActiveBoxes != 0) return;
    // Without this test Data would answer with the first record and the machine would go on with
    // another mission's settings.
    if (m_nState != kIdle && !m_pMgr->IsValidMission(m_nMission)) {
        ResetState();
        return;
    }
    switch (m_nState) {
        case kIdle:
        case kRunning:
            break;
        case kFadingOut:
            if (FadeRunning()) break;
            if (g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_COVERED) MissionLinks().ScreenCovered();
            m_nState = kSettingUp;
            MissionSetup();
            ShowTitle();
            break;
        case kSettingUp: {
            ShowTitle();
            const CMissionData& data = Data();
            // Repeated on each update until the setup thread ends, so the clock kept for a failure
            // is the last one stored, taken after a step to night.
            if (data.m_bClockFlag && data.m_bAdvanceToNight) GameTime().AdvanceToNightTime();
            GameTime().StoreClock();
            if (ScriptThreadAlive("MissionSetup")) break;
            MissionLinks().StopPlayerNode("/Global/SimpleLoco/Mission/InvulnerableIdle");
            // Without a fade in, the mission runs from this update on. Otherwise the fade is
            // started and kFadingIn runs the mission when it is over.
            if (data.m_bSimpleFade || data.m_bNoFade || m_bDontFadeIn) {
                MissionRun();
                m_nState = kRunning;
            } else {
                m_nState = kFadingIn;
                m_pMgr->SetFadeIn();
            }
            m_bDontFadeIn = false;
            break;
        }
        case kFadingIn: {
            ShowTitle();
            const CMissionData& data = Data();
            if (!data.m_bSimpleFade && !data.m_bNoFade && FadeRunning()) break;
            MissionRun();
            m_nState = kRunning;
            break;
        }
        case kFailedBeforePrompt:
            // The cleanup waits until the failure display is gone and the screen has finished
            // fading.
            if (FadeRunning() || CompletionShowing()) break;
            if (const char* script = ScriptName()) MissionScripts().RemoveAllThreadsQueued(script);
            MissionCleanup();
            m_pMgr->m_bRefreshActivations = true;
            m_nState = kRestartPrompt;
            break;
        case kRestartPrompt:
            // Either answer ends the failure's letterbox: left up, it would
            // hide the HUD and stop the clock for the game that goes on.
            if (ControlPressed(UserInput::INPUT_B)) {
                g_CameraManager.SetBorderMode(false);
                // The restart goes straight to MissionSetup on the active instance it still holds,
                // not through MissionStart.
                m_bFromRestart = true;
                MissionLinks().ResurrectPlayer(true);
                MissionSetup();
                m_pMgr->SetFadeIn();
                m_nState = kRestarting;
            } else if (ControlPressed(UserInput::INPUT_Z)) {
                g_CameraManager.SetBorderMode(false);
                m_bFromRestart = false;
                // Declined, the script runs no cleanup thread: released once
                // idle, so that it does not hold a script slot for good.
                if (const char* script = ScriptName()) MissionScripts().SetFinishWhenIdle(script, true);
                MissionLinks().ResurrectPlayer(false);
                m_pMgr->SetFadeIn();
                m_nState = kFinished;
            }
            break;
        case kRestarting:
            if (FadeRunning()) break;
            MissionRun();
            m_nState = kRunning;
            break;
        case kEndingMain:
            if (CompletionShowing()) break;
            // A success without a fade need not wait for one, but an instance that ended with the
            // primary waits for the shared screen in either case.
            if ((m_bEndedWithPrimary || !m_bNoFade) && FadeRunning()) break;
            if (const char* script = ScriptName()) MissionScripts().RemoveAllThreadsQueued(script);
            m_nFrameCounter = 0;
            MissionEndMain();
            m_nState = kWaitingMain;
            break;
        case kWaitingMain:
            // The cleanup thread is not started until "main" is gone, so the two do not overlap.
            if (ScriptThreadAlive("main")) {
                ++m_nFrameCounter;
                break;
            }
            m_nFrameCounter = 0;
            MissionStartCleanup();
            m_nState = kWaitingCleanup;
            break;
        case kWaitingCleanup:
            // A secondary mission leaves the audio alone while the primary is still running one.
            if (IsPrimary() || !m_pMgr->PrimInst().IsAnyMissionRunning()) MissionLinks().CleanupMissionAudio();
            if (ScriptThreadAlive("MissionCleanup")) {
                ++m_nFrameCounter;
                break;
            }
            FinishCleanup();
            break;
        case kFinished:
            // The mission index is kept until the fade is over, because Data still needs it here.
            if (!Data().m_bNoFade && FadeRunning()) break;
            m_nState = kIdle;
            m_nMission = -1;
            m_bConcurrentMissionsAllowed = false;
            m_pActiveInst = nullptr;
            break;
        case kFailedWaiting:
            if (CompletionShowing()) break;
            // Asked for before the branch, since both following states wait for this fade to end.
            if (!m_bNoFade) m_pMgr->SetFadeOut();
            if (Data().m_bRestartable) {
                g_CameraManager.SetScreenFadeColour(0, 0, 0, 128);
                m_nState = kFailedBeforePrompt;
            } else {
                m_nState = kEndingMain;
            }
            break;
        default:
            ResetState();
            break;
    }
}

void CMissionRunInst::Render() {
    if (IsAnyMissionRunning() && m_bDialogShown && m_Dialog.IsOpen()) MissionLinks().DrawDialog(m_Dialog);
}
