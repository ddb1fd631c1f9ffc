/*
 * Builds the mission table from an action tree and drives its missions from being offered to being
 * run and stopped. A mission's index is its place in three parallel vectors: nodes, records and
 * states. Each frame, Update checks a few missions against their conditions, gives available ones
 * a slot, updates the held slots and then both run instances. MissionStart sends minigames to the
 * secondary instance and everything else to the primary one. The table must be read before the
 * per-mission work does anything, and Term drops it again.
 */
#include "game/missions/MissionMgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/input/UserInput.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionLinks.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/MissionSaveData.h"
#include "game/peds/Ped.h"
#include "game/core/GameTime.h"
#include "game/core/PlayerProgress.h"
#include "game/world/World.h"
#include "game/tuning/PedButes.h"

CMissionMgr g_MissionMgr;

namespace {
const ActionTreeName kMissionDataClass("MissionData");

// Milliseconds from the tuning data, with 1000 used when there is none or the value is not
// positive: 1500 gives 1.5 seconds, 0 gives 1.
float MissionFadeSeconds() {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    const int ms = butes != nullptr && butes->m_nMissionFadeTime > 0 ? butes->m_nMissionFadeTime : 1000;
    return float(ms) / 1000.0f;
}

// The first track of a node, when it is a "MissionData" record.
CompressedTrack* MissionRecordOf(ActionNode* node) {
    if (node == nullptr || node->GetTrackCount() < 1) return nullptr;
    CompressedTrack* track = node->GetCompressedTrack(0);
    return track != nullptr && track->findClassName() == kMissionDataClass ? track : nullptr;
}
}  // namespace

CMissionMgr::CMissionMgr() {
    // The back pointers are set first because Reset calls Init on both run instances.
    m_aRunInsts[0].m_pMgr = this;
    m_aRunInsts[1].m_pMgr = this;
    m_DefaultData.Reset();
    Reset();
}

CMissionMgr::~CMissionMgr() = default;

// The class schedule is set up on every call, even when the table already stands. If the tree is
// neither found nor loaded, the manager stays uninitialised and a later call can try again.
void CMissionMgr::Init(const char* treeName, const char* fileName) {
    MARROWFEN_TRACE("CMissionMgr::Init", treeName, fileName);
    GameTime().InitClassSchedule();
    if (m_bInitialised) return;
    ActionNode* root = ActionNode::Find(treeName, nullptr);
    if (root == nullptr) root = ActionNode::Load(fileName, nullptr, nullptr);
    if (root == nullptr) return;
    InitFromTree(root, fileName);
}

// Walks depth first, so missions come out in tree order, which fixes their indexes. A mission node
// ends its branch: records further below it are not collected. The starting node itself is not
// tested.
void CMissionMgr::EnumerateMissionsR(ActionNode* node, std::vector<ActionNode*>& out) {
    const int count = node->GetChildCount();
    for (int i = 0; i < count; ++i) {
        ActionNode* child = node->GetChild(i);
        if (child == nullptr) continue;
        if (MissionRecordOf(child) != nullptr) {
            out.push_back(child);
            continue;
        }
        EnumerateMissionsR(child, out);
    }
}

void CMissionMgr::InitFromTree(ActionNode* root, const char* source) {
    if (source == nullptr) source = "mission tree";
    // The old slots and run instances are let go before the vectors they index are emptied.
    if (m_bInitialised) Term();
    m_nMissionCount = 0;
    m_aStates.clear();
    m_aData.clear();
    m_aNodes.clear();
    m_nActivationCursor = 0;
    m_nTotalSuccessCount = 0;
    m_bSaveOverflowSaid = false;
    if (root == nullptr) return;
    m_pRoot = root;
    std::vector<ActionNode*> found;
    EnumerateMissionsR(root, found);
    for (ActionNode* node : found) {
        if (int(m_aNodes.size()) >= kMaxMissions) {
            std::fprintf(stderr, "%s: more than %d missions; the rest are left out\n", source, kMaxMissions);
            break;
        }
        // The record starts from its defaults before the stored values are read over them. A
        // rejected node takes no index, so the ones after it move down: if the third of four is
        // damaged, the fourth becomes mission 2.
        auto data = std::make_unique<CMissionData>();
        data->Reset();
        if (!MissionRecordOf(node)->decompress(data.get())) {
            // A record that does not fit its class: said once, the node is no mission.
            std::fprintf(stderr, "%s: the \"MissionData\" record of mission %zu is damaged; left out\n", source,
                         m_aNodes.size());
            continue;
        }
        if (data->m_nType < kMissionTypeNormal || data->m_nType > kMissionTypeMinigame) {
            std::fprintf(stderr, "%s: mission %zu has the unknown type %d; left out\n", source, m_aNodes.size(),
                         int(data->m_nType));
            continue;
        }
        m_aNodes.push_back(node);
        m_aData.push_back(std::move(data));
    }
    m_nMissionCount = int(m_aNodes.size());
    // One fresh state per accepted node keeps the three vectors the same length.
    m_aStates.assign(m_aNodes.size(), CMissionState());
    m_MissionContext = ActionContext();
    m_ScriptContext = ActionContext();
    {
        CMemIdScope memId(33);
        // The controller survives Term and is used again by the next table. Allocation may give
        // null, which the later uses test for.
        if (!m_pOwnController) m_pOwnController.reset(new (std::nothrow) ActionController());
    }
    if (m_pOwnController) {
        m_pOwnController->SetContext(&m_ScriptContext);
        m_ScriptContext.m_pController = m_pOwnController.get();
    }
    m_bInitialised = true;
    PlayerProgress().MissionTableChanged();
}

// Clears progress and running state but keeps the table, so the same missions can be offered again
// from the start.
void CMissionMgr::Reset() {
    GameTime().ResetClassSchedule();
    m_aRunInsts[0].Init();
    m_aRunInsts[1].Init();
    m_nCurrentTutorial = -1;
    m_bTutorialPause = false;
    m_nLastForcedTutorialTime = 0;
    m_bRefreshActivations = false;
    m_bTutorialExpiryArmed = false;
    m_nActivationCursor = 0;
    m_bAutoRestart = false;
    for (CMissionActiveInst& inst : m_aActiveInsts)
        if (inst.GetMission() != -1) inst.QuickKill(*this);
    for (CMissionState& state : m_aStates) state = CMissionState();
    UpdateSuccessCount();
}

// Slots and run instances are released while the table still stands, as the mission indexes they
// hold mean nothing once the vectors are cleared.
void CMissionMgr::Term() {
    if (!m_bInitialised) return;
    for (CMissionActiveInst& inst : m_aActiveInsts)
        if (inst.GetMission() != -1) inst.QuickTerm(*this);
    m_aRunInsts[0].Init();
    m_aRunInsts[1].Init();
    if (m_pOwnController) m_pOwnController->Stop();
    m_aStates.clear();
    m_aData.clear();
    m_aNodes.clear();
    m_nMissionCount = 0;
    m_nTotalSuccessCount = 0;
    m_pRoot = nullptr;
    m_bInitialised = false;
    PlayerProgress().MissionTableChanged();
}

void CMissionMgr::Update() {
    MARROWFEN_TRACE("CMissionMgr::Update");
    GameTime().UpdateClassSchedule();
    m_bLaunched = false;
    g_MissionObjectiveMgr.Update();
    if (!m_bInitialised) return;
    UpdateActivations(false);
    // A time step of 1 counts as a fiftieth of a second, 0.02.
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    int tutorials = 0;
    for (CMissionActiveInst& inst : m_aActiveInsts) {
        if (inst.GetMission() == -1) continue;
        if (Data(inst.GetMission()).m_nType == kMissionTypeTutorial) ++tutorials;
        inst.Update(*this, seconds);
    }
    // Armed from the fifth tutorial that holds a slot in the same frame.
    if (tutorials > kMaxTutorialsBeforeExpiry) m_bTutorialExpiryArmed = true;
    SecInst().Update();
    PrimInst().Update();
    // A requested refresh goes over the whole table at once, after both run instances have
    // updated, instead of waiting for the cursor to come round.
    if (m_bRefreshActivations) {
        UpdateActivations(true);
        m_bRefreshActivations = false;
    }
    if (m_pOwnController && m_pOwnController->GetCurrentNode() != nullptr) {
        m_ScriptContext.m_pController = m_pOwnController.get();
        m_pOwnController->Update(seconds);
    }
    NoteRunningChanges();
}

// Records what runs now, so that NoteRunningChanges stays quiet until it differs. An instance that
// runs nothing counts as -1, whatever mission number it still holds.
void CMissionMgr::CountsChanged() {
    PlayerProgress().MissionCountsChanged();
    m_aCountedRunning[0] = PrimInst().IsAnyMissionRunning() ? PrimInst().m_nMission : -1;
    m_aCountedRunning[1] = SecInst().IsAnyMissionRunning() ? SecInst().m_nMission : -1;
}

// Running missions are taken off the attempt counts, so a start or stop alters the statistics even
// when no stored count has changed.
void CMissionMgr::NoteRunningChanges() {
    const int prim = PrimInst().IsAnyMissionRunning() ? PrimInst().m_nMission : -1;
    const int sec = SecInst().IsAnyMissionRunning() ? SecInst().m_nMission : -1;
    if (prim != m_aCountedRunning[0] || sec != m_aCountedRunning[1]) CountsChanged();
}

void CMissionMgr::Render() {
    // The primary instance is asked first and only one prompt is drawn.
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        if (inst->GetState() != CMissionRunInst::kRestartPrompt) continue;
        // Red, with the screen fade's alpha, on the 640 x 480 screen.
        CFont::Reset();
        CFont::SetColor(CRGBA(255, 0, 0, uint8_t(g_CameraManager.m_fFadeAlpha)));
        CFont::PrintString(20.0f, 100.0f, TextManager::Get("MSN_RESTART"));
        CFont::PrintString(20.0f, 250.0f, TextManager::Get("MSN_CONT"));
        return;
    }
}

// Activations.

void CMissionMgr::UpdateActivations(bool all) {
    if (!m_bInitialised || m_nMissionCount == 0) return;
    // The table is checked three missions a frame. With 10 missions the passes cover 0 to 2, 3 to
    // 5, 6 to 8 and then 9 alone, after which the cursor returns to 0.
    int end = m_nActivationCursor + kActivationsPerFrame;
    if (end > m_nMissionCount) end = m_nMissionCount;
    if (all) {
        m_nActivationCursor = 0;
        end = m_nMissionCount;
    }
    for (int i = m_nActivationCursor; i < end; ++i) {
        CMissionState& state = State(i);
        CMissionData& data = Data(i);
        bool matched = false;
        // A passed mission that cannot be repeated is not matched at all; only the forced flag can
        // still make it available.
        if (!state.Passed() || data.m_bRepeatable) {
            m_MissionContext.m_pController = nullptr;
            matched = m_aNodes[size_t(i)]->Match(&m_MissionContext) != nullptr;
        }
        const bool available = matched || state.Has(CMissionState::kForcedAvailable);
        const bool active = state.Has(CMissionState::kActive);
        // Read anew for each mission, since an auto-start earlier in this pass may have occupied
        // the primary instance.
        const bool primaryIdle = !PrimInst().IsAnyMissionRunning();
        if (available && !active) {
            const int slot = FindMissionInstSlot(-1);
            if (slot < 0) continue;  // the 100 slots are full: it waits for one
            // Keeps an offered tutorial available after its conditions stop matching.
            // CompleteTutorial clears the flag.
            if (data.m_nType == kMissionTypeTutorial) state.Set(CMissionState::kForcedAvailable, true);
            m_aActiveInsts[slot].Init(*this, i);
            state.Set(CMissionState::kActive, true);
            state.Set(CMissionState::kAttempted, false);
            if (primaryIdle && data.m_bAutoStart && !g_AreaTransitionManager->IsLoading()) MissionStart(i, false);
            // A class offered while the primary instance runs a class is marked as attempted, so
            // withdrawing it does not play "Missed".
            if (data.m_nType == kMissionTypeClass && IsValidMission(PrimInst().m_nMission) &&
                PrimInst().IsAnyMissionRunning() && Data(PrimInst().m_nMission).m_nType == kMissionTypeClass)
                state.Set(CMissionState::kAttempted, true);
        } else if (available && active) {
            // A mission already offered is started from here only while m_bForceRunAllowed is set;
            // a new offer does not need that flag.
            if (primaryIdle && data.m_bAutoStart && !g_AreaTransitionManager->IsLoading() && m_bForceRunAllowed)
                MissionStart(i, false);
        } else if (!available && active && !state.Has(CMissionState::kForcedAvailable) && !IsMissionRunning(i)) {
            // The offer is withdrawn once the conditions fail, but a running mission keeps its
            // slot.
            const int slot = FindMissionInstSlot(i);
            if (slot >= 0) m_aActiveInsts[slot].Term(*this);
        }
    }
    m_nActivationCursor = end >= m_nMissionCount ? 0 : end;
}

// An empty slot reports mission -1, so searching for -1 finds the first free slot. A result of -1
// means no slot matched.
int CMissionMgr::FindMissionInstSlot(int mission) const {
    for (int i = 0; i < kMaxActiveInsts; ++i)
        if (m_aActiveInsts[i].GetMission() == mission) return i;
    return -1;
}

// Uses QuickTerm, not Term, so no "Missed" is played. The forced flag is cleared or the next
// activation pass would offer the tutorial again. The success count stops at 65535, and only a
// first success recounts the total.
void CMissionMgr::CompleteTutorial(int mission) {
    const int slot = FindMissionInstSlot(mission);
    if (slot >= 0) m_aActiveInsts[slot].QuickTerm(*this);
    if (IsValidMission(mission)) {
        CMissionState& state = State(mission);
        state.Set(CMissionState::kActive, false);
        state.Set(CMissionState::kForcedAvailable, false);
        if (state.m_nSuccesses < 0xFFFF) ++state.m_nSuccesses;
        if (state.m_nSuccesses == 1) UpdateSuccessCount();
        CountsChanged();
    }
    m_nCurrentTutorial = -1;
}

void CMissionMgr::ForceUpdateTutorials() {
    MARROWFEN_TRACE("CMissionMgr::ForceUpdateTutorials");
    // The step is the time since the last forced update, held between 20 and 100 ms: 5 ms becomes
    // 0.02 seconds and 350 ms becomes 0.1. The upper bound also covers the first call after Reset,
    // when the last time is 0.
    uint32_t elapsed = CTimer::m_snTimeInMillisecondsPauseMode - m_nLastForcedTutorialTime;
    if (elapsed < 20) elapsed = 20;
    if (elapsed > 100) elapsed = 100;
    m_nLastForcedTutorialTime = CTimer::m_snTimeInMillisecondsPauseMode;
    const float seconds = float(elapsed) / 1000.0f;
    for (CMissionActiveInst& inst : m_aActiveInsts) {
        const int mission = inst.GetMission();
        if (mission != -1 && Data(mission).m_nType == kMissionTypeTutorial) inst.Update(*this, seconds);
    }
    if (CPed* player = FindPlayerPed())
        if (ActionIntention* intention = player->GetActionIntention()) intention->Update(seconds);
}

// Starting and stopping.

void CMissionMgr::MissionStart(int mission, bool force) {
    MARROWFEN_TRACE("CMissionMgr::MissionStart", mission, force);
    if (!IsValidMission(mission)) return;
    const CMissionData& data = Data(mission);
    CMissionRunInst& prim = PrimInst();
    // A minigame or class may have to displace the primary mission first. That happens when a
    // different mission without auto-start runs there and it allows no concurrent missions, the
    // new one is a class, or an arcade game is asked for during "2_G2". The new mission is then
    // handed to the primary instance with the cancel or the request for one, and nothing starts in
    // this call.
    if (data.m_nType == kMissionTypeMinigame || data.m_nType == kMissionTypeClass) {
        const bool arcade = DoesMissionHaveParentNodeNamed(mission, HashUCstring("ArcadeMiniGames")) ||
                            DoesMissionHaveParentNodeNamed(mission, HashUCstring("ArcadeRace"));
        const int g2 = FindMission("2_G2");
        const bool g2Runs = g2 >= 0 && IsMissionRunning(g2);
        const bool primRuns = prim.IsAnyMissionRunning() && IsValidMission(prim.m_nMission);
        if (primRuns &&
            (!prim.m_bConcurrentMissionsAllowed || data.m_nType == kMissionTypeClass || (arcade && g2Runs)) &&
            prim.m_nMission != mission && !Data(prim.m_nMission).m_bAutoStart) {
            if (force)
                prim.CancelForSecondaryMission(mission);
            else
                prim.RequestCancelForSecondaryMission(mission);
            return;
        }
    }
    MissionLinks().SetRadarIconsForMission(data.m_bLockRadarIcon != 0);
    if (data.m_nType == kMissionTypeMinigame) {
        // While the primary mission is fading, the minigame is not started.
        if (!prim.IsFadingMission()) SecInst().MissionStart(mission);
    } else {
        prim.MissionStart(mission);
    }
}

// Gives 2 when nothing stands in the way and 1 when blocked without asking. With ask set, the
// first blocked call opens the exit dialog and gives 0; later calls return the dialog's response
// while it is marked as shown, so it is not set up twice.
int CMissionMgr::CanSecondaryMissionPlay(bool ask) {
    CMissionRunInst& prim = PrimInst();
    const int g2 = FindMission("2_G2");
    const bool g2Runs = g2 >= 0 && IsMissionRunning(g2);
    const bool blocked = (prim.IsAnyMissionRunning() && !prim.m_bConcurrentMissionsAllowed) || g2Runs;
    if (!blocked) return 2;
    if (prim.m_bDialogShown) return prim.m_Dialog.GetResponse();
    if (ask) {
        prim.m_Dialog.SetDialog(1, "EXIT_MISSION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        prim.m_bDialogShown = true;
        return 0;
    }
    return 1;
}

// Ends the mission completely within this call. The script's "main" thread is stepped to its end
// before "MissionCleanup" is added and stepped in turn, and only then does the instance clean up
// and reset. The running change is noted last, when the instance no longer holds the mission.
void CMissionMgr::StopMission(CMissionRunInst& inst) {
    if (inst.m_nMission == -1) return;
    inst.MissionFail(false, false, false, false, false, nullptr, false);
    inst.MissionEndMain();
    const char* script = inst.ScriptName();
    IMissionScripts& scripts = MissionScripts();
    if (script != nullptr && *script != '\0' && scripts.Loaded(script)) {
        // Each step ends at least one resume; the bound only guards a
        // runtime that stops answering.
        for (int guard = 0; guard < 10000 && scripts.ThreadAlive(script, "main"); ++guard) scripts.StepOne(script);
        scripts.AddThread(script, "MissionCleanup");
        scripts.SetFinishWhenIdle(script, true);
        for (int guard = 0; guard < 10000 && scripts.ThreadAlive(script, "MissionCleanup"); ++guard)
            scripts.StepOne(script);
    }
    inst.MissionCleanup();
    inst.ResetState();
    NoteRunningChanges();
}

void CMissionMgr::StopAllThreads() {
    for (CMissionRunInst* inst : {&SecInst(), &PrimInst()})
        if (const char* script = inst->ScriptName()) MissionScripts().RemoveAllThreadsQueued(script);
}

void CMissionMgr::StopAllMissions() {
    MARROWFEN_TRACE("CMissionMgr::StopAllMissions");
    // The threads of both scripts are marked for removal before StopMission begins to step either
    // of them.
    StopAllThreads();
    StopMission(PrimInst());
    StopMission(SecInst());
}

void CMissionMgr::Pause(bool on) {
    PrimInst().m_bPaused = on;
    SecInst().m_bPaused = on;
}

void CMissionMgr::SetFadeIn() {
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    g_CameraManager.SetScreenFade(MissionFadeSeconds(), CameraManager::FADE_CLEAR, false);
}

void CMissionMgr::SetFadeOut() {
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    g_CameraManager.SetScreenFade(MissionFadeSeconds(), CameraManager::FADE_COVERED, false);
}

void CMissionMgr::SetAutoStart(int mission) {
    MARROWFEN_TRACE("CMissionMgr::SetAutoStart", mission);
    // Written into the table's record, not the mission's state, so Reset does not undo it; reading
    // the table again does.
    if (IsValidMission(mission)) Data(mission).m_bAutoStart = 1;
}

// Takes the first step whose bound lies after the present time. At 14:10, minute 850, the first
// larger bound is 930, so the clock goes to 15:30. A time exactly on a bound moves on to the next:
// 9:00 leads to 11:30.
void CMissionMgr::AdvanceToNextGoodMissionExitTime() {
    const int minutes = GameTime().ClockHours() * 60 + GameTime().ClockMinutes();
    // Upper bounds (exclusive, in minutes) and the time each range leads to.
    struct ExitStep {
        int m_nBefore;
        uint8_t m_nHour;
        uint8_t m_nMinute;
    };
    static constexpr ExitStep kSteps[] = {
        {1 * 60, 1, 0},       {9 * 60, 9, 0},   {11 * 60 + 30, 11, 30}, {13 * 60, 13, 0},
        {15 * 60 + 30, 15, 30}, {18 * 60, 18, 0}, {21 * 60, 21, 0},       {23 * 60, 23, 0},
    };
    for (const ExitStep& step : kSteps) {
        if (minutes < step.m_nBefore) {
            GameTime().SetClock(step.m_nHour, step.m_nMinute);
            return;
        }
    }
    // From 23:00 on no bound is left, so the clock wraps to 1:00.
    GameTime().SetClock(1, 0);
}

// Finds the instance whose script is executing now. The primary one is also the fallback when
// neither matches, so a caller that must tell the two cases apart asks HasScriptInst.
CMissionRunInst& CMissionMgr::ScriptInst() {
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        const char* script = inst->ScriptName();
        if (script != nullptr && MissionScripts().IsCurrent(script)) return *inst;
    }
    return PrimInst();
}

bool CMissionMgr::HasScriptInst() {
    for (CMissionRunInst* inst : {&PrimInst(), &SecInst()}) {
        const char* script = inst->ScriptName();
        if (script != nullptr && MissionScripts().IsCurrent(script)) return true;
    }
    return false;
}

// The secondary instance counts as the top one while it is on a mission, so a minigame played
// during a primary mission gives the minigame type.
int CMissionMgr::TopInstKind() {
    CMissionRunInst& top = TopInst();
    if (!top.IsAnyMissionRunning() || !IsValidMission(top.m_nMission)) return -1;
    return Data(top.m_nMission).m_nType;
}
