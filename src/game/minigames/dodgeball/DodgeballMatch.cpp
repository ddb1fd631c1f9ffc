// A match's life: construction, participants, start, the rules of each
// frame, the end, and the peds turned into players and back.
#include <cstdio>
#include <cstring>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballTuning.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/World.h"

namespace {

// The constructor fills this slot and the destructor empties it.
constexpr int kCameraSlot = 11;
constexpr int kInputHelpClose = 9;
constexpr int kInputHelpOpen = 11;
// ApplyRules compares the match time with this: a player who goes out within the first 3000 ms
// does not raise PedOut.
constexpr int kPlayerHelpDelayMs = 3000;
// The ped stats the match sets and gives back.
constexpr int kStats[3] = {5, 10, 20};

// Null becomes an empty string, and a name too long is cut but still terminated. Later code takes
// an empty first character to mean that nothing was given.
void CopyName(char* to, size_t size, const char* from) {
    if (from == nullptr) from = "";
    std::snprintf(to, size, "%s", from);
}

bool Pressed(int input) { return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(input), 0); }

bool Fading() { return g_CameraManager.GetScreenFadeStatus() != 0; }

// Looks up DodgeballAI/group/name. The cast checks nothing, so className has to be the one
// belonging to T. An empty name gives null quietly, while a name that is not found is reported
// first; callers must cope with null in both cases.
template <class T>
T* FindProfile(DodgeballRecord kind, const char* group, const char* name, const ActionTreeName& className) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    ActionTreeName names[3] = {ActionTreeName("DodgeballAI"), ActionTreeName(group), ActionTreeName(name)};
    T* found = static_cast<T*>(GlobalButes::Find(ActionTreeNamePath(3, names), className));
    if (found == nullptr) SayDodgeballRecordMissing(kind, name);
    return found;
}

// Either controller may be missing, so each is tested on its own.
void StopControllers(CPed* ped) {
    if (ActionController* task = ped->GetTaskController()) task->Stop();
    if (ActionController* action = ped->GetActionController()) action->Stop();
}

}  // namespace

// Null means a match without an arena camera. It has to be installed before a game is constructed,
// since the constructor is where it is called.
CameraController* (*CDodgeballGame::s_pMakeArenaCamera)() = nullptr;

CDodgeballGame::CDodgeballGame() {
    m_GameFlags.Set(DodgeballGameFlags::Started, false);
    RegisterActionTree();
    if (s_pMakeArenaCamera != nullptr) g_CameraManager.SetCameraController(kCameraSlot, s_pMakeArenaCamera());
}

// Undoes the constructor only. The peds get their settings back in TermAI, which End calls, so End
// belongs before destruction.
CDodgeballGame::~CDodgeballGame() {
    UnregisterActionTree();
    if (s_pMakeArenaCamera != nullptr) g_CameraManager.SetCameraController(kCameraSlot, nullptr);
}

// Files one participant under a single index: teams 0 and 1 take team * 4 + member, so team 1,
// member 2 is 6, and team 2, member 0 is the referee. Other combinations are ignored. It has to be
// called before Start, which places and prepares the peds recorded here.
void CDodgeballGame::SetPed(const CMiniGamePedInfo& info) {
    const bool referee = info.team == 2 && info.member == 0;
    if (!referee && (info.team < 0 || info.team > 1 || info.member < 0 || info.member > 3)) return;
    const int index = referee ? kDodgeballReferee : info.team * kDodgeballTeamSize + info.member;
    CDodgeballPed& record = m_Peds[index];
    record.m_pPed = info.ped;
    CopyName(record.m_szActFile, sizeof(record.m_szActFile), info.actFile);
    CopyName(record.m_szActTree, sizeof(record.m_szActTree), info.actTree);
    CopyName(record.m_szAIFile, sizeof(record.m_szAIFile), info.aiFile);
    CopyName(record.m_szAITree, sizeof(record.m_szAITree), info.aiTree);
    CopyName(record.m_szExtraFile, sizeof(record.m_szExtraFile), info.extraFile);
    CopyName(record.m_szExtraTree, sizeof(record.m_szExtraTree), info.extraTree);
    CopyName(record.m_szPersonality, sizeof(record.m_szPersonality), info.personality);
    CopyName(record.m_szDifficulty, sizeof(record.m_szDifficulty), info.difficulty);
    CopyName(record.m_szExtraName, sizeof(record.m_szExtraName), info.extraName);
    // The referee belongs to no team, so he is recorded in m_Peds alone.
    if (!referee) m_Teams[info.team].m_pPeds[info.member] = info.ped;
}

// Sets the match up but raises only Active, not Started; until Started is set, Update does not
// count the match as running and help cannot be opened. The first team begins, and -1 means no
// winner yet.
void CDodgeballGame::Start(const char*, bool useAIOpponent) {
    m_pArena = &m_Arena;
    m_GameFlags.Set(DodgeballGameFlags::UseAIOpponent, useAIOpponent);
    m_GameFlags.Set(DodgeballGameFlags::Active, true);
    m_GameControl.Start();
    m_nSecondTimerStart = 0;
    m_GameFlags.Set(DodgeballGameFlags::CurTeam, false);
    m_nWinningTeam = -1;
    char name[] = "dodgeball";
    const int model = CModelInfo::FindWeapon(name);
    // A negative index means the ball's model was not found, and then nothing is requested.
    if (model >= 0) RequestWeaponModel(model, 0);
    LoadAnimations();
    // Peds are placed before InitAI gives them their court trees, so the old trees are stopped at
    // the new places first.
    PositionPeds();
    InitAI();
    ResetBall();
    UpdateBall();
}

// Takes Start apart: the game's own tree goes first so that it can no longer act on the match,
// then the peds are restored, and the animation group is released last, after TermAI has stopped
// the controllers that may be playing from it.
void CDodgeballGame::End() {
    m_GameFlags.Set(DodgeballGameFlags::Started, false);
    m_GameControl.End();
    TermAI();
    DestroyBall();
    DumpAnimations();
}

// Runs one frame in a fixed order: help, ball, rules, then the game's tree, which thus sees the
// flags the rules have just set.
void CDodgeballGame::Update() {
    const bool running =
        m_GameFlags.Test(DodgeballGameFlags::Started) && !m_GameFlags.Test(DodgeballGameFlags::GameOver);
    if (running) {
        // Open help freezes the match, because the return skips ball, rules and tree. The frame
        // that closes it returns too, so play resumes on the next one.
        if (m_GameFlags.Test(DodgeballGameFlags::Help)) {
            if (Pressed(kInputHelpClose) || Fading()) SetHelp(false);
            return;
        }
        if (Pressed(kInputHelpOpen)) SetHelp(true);
    } else if (m_GameFlags.Test(DodgeballGameFlags::Help) || m_GameFlags.Test(DodgeballGameFlags::GameOver) ||
               Fading()) {
        // Outside a running match help is closed, whether or not a button was pressed.
        SetHelp(false);
    }

    UpdateBall();

    // Once the match is over the winner stands, but the tree below still runs and can play out the
    // ending.
    if (!m_GameFlags.Test(DodgeballGameFlags::GameOver)) {
        ApplyRules();
    }
    m_GameControl.Update();
    // Cleared after the tree's update, so a hit can be seen there during one frame and does not
    // count again in the next.
    m_GameFlags.Set(DodgeballGameFlags::BallHitEnemy, false);
}

// Decides the match in two ways: a team with no one left to lead loses at once, and after the time
// limit the team with more players, or else more health, wins. Health is read once at the top, so
// both parts judge by the same numbers.
void CDodgeballGame::ApplyRules() {
    float health[kDodgeballPlayers];
    GetHealth(health, kDodgeballPlayers);
    int timer[2];
    GetTimer(timer, 2);
    bool decided = false;
    for (int i = 0; i < kDodgeballPlayers && !decided; ++i) {
        CDodgeballPed& record = m_Peds[i];
        // Only the step from in to out is handled; someone already out is passed over on later
        // frames.
        if (!record.m_Flags.Test(DodgeballFlags::InGame) || health[i] > 0.0f) continue;
        // Cleared before FindNewLead runs, so the search already finds this player marked as out.
        record.m_Flags.Set(DodgeballFlags::InGame, false);
        MARROWFEN_TRACE("CDodgeballGame::Out", i);
        if (timer[0] > kPlayerHelpDelayMs) m_GameFlags.Set(DodgeballGameFlags::PedOut, true);
        // Losing an ordinary member changes nothing else; only a lost lead needs a successor.
        if (!record.m_Flags.Test(DodgeballFlags::IsLead)) continue;
        const int lead = FindNewLead(i);
        if (lead >= 0) {
            SetLead(lead);
        } else {
            // No successor means the other team wins: 1 - 0 = 1. Players are checked in index
            // order and the loop stops here, so if both last leads fall in one frame, the first
            // team is the one that loses.
            m_nWinningTeam = 1 - DodgeballTeamOf(i);
            decided = true;
        }
    }
    if (!decided) {
        // The limit is cut to whole seconds before it becomes milliseconds: 90.9 gives 90000.
        const int limitMs = static_cast<int>(GameButes().m_f48) * 1000;
        if (timer[0] > limitMs) {
            int in[2] = {0, 0};
            float sum[2] = {0.0f, 0.0f};
            for (int i = 0; i < kDodgeballPlayers; ++i) {
                if (m_Peds[i].m_Flags.Test(DodgeballFlags::InGame)) ++in[DodgeballTeamOf(i)];
                sum[DodgeballTeamOf(i)] += health[i];
            }
            // Three players against two wins outright. With equal numbers the sums decide, such as
            // 150 over 120; if those are equal too, nothing is decided and the comparison is made
            // again next frame.
            if (in[0] != in[1]) {
                m_nWinningTeam = in[0] > in[1] ? 0 : 1;
                decided = true;
            } else if (sum[0] != sum[1]) {
                m_nWinningTeam = sum[0] > sum[1] ? 0 : 1;
                decided = true;
            }
        }
    }
    if (!decided) return;
    MARROWFEN_TRACE("CDodgeballGame::Winner", m_nWinningTeam);
    // Where each player out stands as the match is decided, in court
    // coordinates (the court is -0.5 to 0.5 both ways).
    if (trace::On()) {
        for (int i = 0; i < kDodgeballPlayers; ++i) {
            const CPed* ped = m_Peds[i].m_pPed;
            if (ped == nullptr || m_Peds[i].m_Flags.Test(DodgeballFlags::InGame)) continue;
            float u = 0.0f, v = 0.0f;
            GetArena().GetCourtCoords(ped->GetPosition(), &u, &v);
            MARROWFEN_TRACE("CDodgeballGame::OutAt", i, u, v);
        }
    }
    // Stops what the peds' task trees were doing, the referee's included. The action controllers
    // are left running.
    for (CDodgeballPed& record : m_Peds)
        if (record.m_pPed != nullptr)
            if (ActionController* task = record.m_pPed->GetTaskController()) task->Stop();
    m_GameFlags.Set(DodgeballGameFlags::GameOver, true);
    // The player's team is always team 0.
    m_GameFlags.Set(DodgeballGameFlags::PlayerTeamWon, m_nWinningTeam == 0);
}

// The two teams face opposite ways along the width axis, the second using start positions 4 to 7.
// The referee looks along the length axis and is tethered to his place.
void CDodgeballGame::PositionPeds() {
    const CDodgeballArena& arena = GetArena();
    for (int member = 0; member < kDodgeballTeamSize; ++member) {
        if (CPed* ped = m_Teams[0].m_pPeds[member])
            PositionPed(ped, arena.m_vStartPos[member], arena.m_vWidthAxis);
        if (CPed* ped = m_Teams[1].m_pPeds[member])
            PositionPed(ped, arena.m_vStartPos[4 + member], -arena.m_vWidthAxis);
    }
    CPed* referee = m_Peds[kDodgeballReferee].m_pPed;
    if (referee == nullptr) return;
    PositionPed(referee, arena.m_vRefereePos, arena.m_vLengthAxis);
    referee->m_PedTether.SetTetherToCoords(arena.m_vRefereePos, 1.0f);
    if (ActionIntention* intention = referee->GetActionIntention())
        intention->m_IntentionVectors[1] = arena.m_vLengthAxis;
}

void CDodgeballGame::PositionPed(CPed* ped, const CVector& pos, const CVector& dir) {
    if (ped == nullptr) return;
    ped->Teleport(pos);
    // GetHeading takes two points, so dir is added to pos; only the direction matters here, not
    // its length.
    const float heading = CGeneral::GetHeading(pos, pos + dir);
    ped->SetHeading(heading, false);
    ped->SetCurrentHeading(heading);
    StopControllers(ped);
}

// Loads the group and takes a reference to it. Start ignores the result, so a failure leaves the
// match running without the group.
bool CDodgeballGame::LoadAnimations() {
    const int index = CStreaming::GetIndexFromAGRName("DodgeBall");
    if (index < 0) return false;
    m_nAnimGroup = index;
    CStreaming::RequestModel(index, 4);
    // The load is forced through now because the hierarchy is asked for straight after.
    CStreaming::LoadAllRequestedModels(false);
    unsigned group = 0;
    auto* hierarchy = static_cast<AM_Hierarchy*>(CStreaming::GetHierarchyFromIndex(index, &group));
    if (hierarchy == nullptr) {
        // Set back to -1 so that DumpAnimations does not give up a reference that was never taken.
        m_nAnimGroup = -1;
        return false;
    }
    RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(hierarchy, group);
    return true;
}

// Releases the reference LoadAnimations took. The -1 at the end makes a second call do nothing.
void CDodgeballGame::DumpAnimations() {
    if (m_nAnimGroup < 0) return;
    unsigned group = 0;
    auto* hierarchy = static_cast<AM_Hierarchy*>(CStreaming::GetHierarchyFromIndex(m_nAnimGroup, &group));
    if (hierarchy != nullptr) RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(hierarchy, group, 0);
    m_nAnimGroup = -1;
}

// Turns each ped into a player in two passes: first state, with what changes being saved, then
// trees. It must be paired with TermAI; run twice in a row it would save the match's own values
// over the originals.
void CDodgeballGame::InitAI() {
    // The clock is stopped while profiles and trees are set up and updated again at the end;
    // TermAI brackets its work in the same way.
    CTimer::Stop();
    for (int i = 0; i < kDodgeballParticipants; ++i) {
        CDodgeballPed& record = m_Peds[i];
        CPed* ped = record.m_pPed;
        if (ped == nullptr) continue;
        const int team = DodgeballTeamOf(i);
        ped->m_nFightingSystem = 3;
        // Starts from empty flags, which is why the leads, the first turn and the referee are
        // marked only after this loop.
        record.m_Flags = DodgeballFlags();
        record.m_Flags.Set(DodgeballFlags::FirstTeam, team == 0);
        record.m_Flags.SetMember(i - team * kDodgeballTeamSize);
        ped->SetSpecial(0);
        // Saved before the rate is set to zero on the next line.
        record.m_fSavedSpecialRate = ped->m_fSpecialRate;
        ped->SetSpecialRate(0.0f);
        ResetHealth(i);
        // Judged after ResetHealth, so a ped left with no health starts the match already out.
        record.m_Flags.Set(DodgeballFlags::InGame, ped->m_fHealth > 0.0f);
        record.m_fDuckingPercent = 0.0f;
        // The model is noted before the weapon is shut down; -1 records empty hands.
        record.m_nSavedWeaponModel = ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1;
        if (ped->m_pWeapon != nullptr) ped->m_pWeapon->Shutdown();
        record.m_pAIButes = FindProfile<DodgeballAIButes>(DodgeballRecord::Personality, "PersonalityProfiles",
                                                          record.m_szPersonality, DodgeballAIButes::m_MembersClassName);
        record.m_pRampButes =
            FindProfile<DodgeballAIRampButes>(DodgeballRecord::Difficulty, "DifficultyProfiles", record.m_szDifficulty,
                                              DodgeballAIRampButes::m_MembersClassName);
        // What the match changes is kept, so that its end gives it back.
        record.m_nSavedPedType = ped->m_nPedType;
        // Has to come before the SetStat calls below, or the match's values would be given back as
        // the ped's own.
        for (int s = 0; s < 3; ++s) record.m_nSavedStats[s] = ped->GetStat(kStats[s]);
        if (record.m_pRampButes != nullptr) {
            // Profile fractions become whole percentages: 0.75 gives 75. Without a difficulty
            // profile these two stats stay as they were.
            ped->SetStat(20, static_cast<int>(100.0f * record.m_pRampButes->m_f24));
            ped->SetStat(10, static_cast<int>(100.0f * record.m_pRampButes->m_f28));
        }
        ped->SetStat(5, 0);
        record.m_nBallTime = 0;
        ped->m_nPedType = PedTypeEnum::PLAYER1;
        ped->m_fMinHealth = 1.0f;
        // A player waiting at his place is still in the match: at rest he
        // would leave the moving list, and neither his AI nor a hit on him
        // would run again.
        record.m_bSavedRestSuspend = ped->GetFlag(CPhysical::kEfRestSuspendPed);
        ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
        ped->SetIsStatic(false);
        ped->AddToMovingList();
    }
    m_Peds[0].m_Flags.Set(DodgeballFlags::IsLead, true);
    // Agrees with Start, which cleared CurTeam: the first team's lead opens the match.
    m_Peds[0].m_Flags.Set(DodgeballFlags::MyTurn, true);
    m_Peds[4].m_Flags.Set(DodgeballFlags::IsLead, true);
    // Set directly, so the referee counts as in the game whatever his health.
    m_Peds[kDodgeballReferee].m_Flags.Set(DodgeballFlags::InGame, true);
    m_Peds[kDodgeballReferee].m_Flags.Set(DodgeballFlags::IsReferee, true);
    m_Teams[0].m_nLead = 0;
    m_Teams[1].m_nLead = 0;

    char name[96];
    char file[160];
    for (CDodgeballPed& record : m_Peds) {
        CPed* ped = record.m_pPed;
        if (ped == nullptr || ped->m_pPedActionTree == nullptr) continue;
        std::snprintf(name, sizeof(name), "/Global/%s", record.m_szActTree);
        std::snprintf(file, sizeof(file), "Act/Dodgeball/%s", record.m_szActFile);
        ped->m_pPedActionTree->SetActionTree(name, file);
        // A participant without an AI tree (the player) plays himself.
        if (record.m_szAIFile[0] != '\0') {
            std::snprintf(name, sizeof(name), "/Global/%s/AIRoot", record.m_szAITree);
            std::snprintf(file, sizeof(file), "Act/Dodgeball/%s", record.m_szAIFile);
            ped->m_pPedActionTree->SetTaskTree(name, file);
        }
        // Drops whatever the controllers were still playing from the trees just replaced.
        StopControllers(ped);
    }
    // Waits until each participant's trees are in place, so references from one tree to another
    // can be resolved in a single go.
    ActionNode::ResolveAllVirtualReferences();
    // Has to follow the StopControllers calls above, since those are what may let go of the pad.
    KeepPadWithPlayer();
    CTimer::Update();
}

// Stopping the player's own tree lets go of pad 0 (its stick track gives it
// up as it ends); the court trees tell him from the others by the pad, so a
// participating player keeps it for the match.
void CDodgeballGame::KeepPadWithPlayer() const {
    CPed* player = FindPlayerPed();
    if (player != nullptr && GetPedIndex(player) >= 0) g_Controller0Ped = player;
}

// Gives back what InitAI took, after stopping the controllers so that no court action runs on
// while the ped is restored. Everyone leaves with full health, whatever happened in the match.
void CDodgeballGame::TermAI() {
    CTimer::Stop();
    for (CDodgeballPed& record : m_Peds) {
        CPed* ped = record.m_pPed;
        if (ped == nullptr) continue;
        StopControllers(ped);
        ped->SetHealth(ped->m_fMaxHealth);
        ped->m_fMinHealth = 0.0f;
        // The weapon is not put in the hand here but asked for through the ped's intention; -1
        // means there was none.
        if (record.m_nSavedWeaponModel != -1)
            if (ActionIntention* intention = ped->GetActionIntention())
                intention->m_DesiredWeapon = record.m_nSavedWeaponModel;
        ped->SetSpecialRate(record.m_fSavedSpecialRate);
        // A type of 0 or more marks a saved set. Setting it to -1 afterwards keeps a second call
        // from writing stale type and stats.
        if (record.m_nSavedPedType >= 0) {
            ped->m_nPedType = record.m_nSavedPedType;
            for (int s = 0; s < 3; ++s) ped->SetStat(kStats[s], record.m_nSavedStats[s]);
            record.m_nSavedPedType = -1;
        }
        ped->m_nFightingSystem = 0;
        ped->SetFlag(CPhysical::kEfRestSuspendPed, record.m_bSavedRestSuspend);
        // With the court trees gone, the ped's action and task trees are both reset.
        if (ped->m_pPedActionTree != nullptr) {
            ped->m_pPedActionTree->ResetActionTree(ped);
            ped->m_pPedActionTree->ResetPedTaskTree(ped);
        }
    }
    // Pad 0 drives the player again, whatever the court trees left.
    if (CPed* player = FindPlayerPed()) g_Controller0Ped = player;
    CTimer::Update();
}

// ---- the game's own tree --------------------------------------------------

void CDodgeballGameControl::Start() {
    // Ending first makes a restart harmless: an earlier controller, context and tree are freed
    // before new ones are made.
    End();
    m_pController = new ActionController();
    m_pContext = new ActionContext();
    m_pController->SetContext(m_pContext);
    m_pContext->m_pController = m_pController;
    m_pController->Stop();
    m_pRoot = ActionNode::Find("/Global/DBGame/Root", nullptr);
    // The file is loaded only when the tree is not there yet. If it still cannot be found, the
    // controller exists but plays nothing.
    if (m_pRoot == nullptr) {
        ActionNode::Load("Act/Dodgeball/DB_Game.act", nullptr, nullptr);
        m_pRoot = ActionNode::Find("/Global/DBGame/Root", nullptr);
    }
    Update();
}

// Does nothing before Start or after End. Whenever no node is playing, the root is matched again,
// so the tree keeps picking its next node as flags and context change.
void CDodgeballGameControl::Update() {
    if (m_pController == nullptr) return;
    if (m_pController->GetCurrentNode() == nullptr && m_pRoot != nullptr)
        if (ActionNode* node = m_pRoot->Match(m_pContext)) m_pController->Play(node);
    // Dividing by 50 turns a time step of 1 into 0.02 and one of 2.5 into 0.05.
    m_pController->Update(CTimer::ms_fTimeStep / 50.0f);
}

// May be called at any time, also twice. The controller is killed while its context still exists,
// and the tree is unloaded only after both are deleted, so nothing is left playing a node that has
// gone.
void CDodgeballGameControl::End() {
    if (m_pController == nullptr && m_pContext == nullptr) return;
    if (m_pController != nullptr) m_pController->Kill();
    delete m_pController;
    delete m_pContext;
    m_pController = nullptr;
    m_pContext = nullptr;
    // Unloads the whole DBGame branch, not just the root node, and forgets the pointer so that the
    // next Start looks it up again.
    if (m_pRoot != nullptr) ActionNode::UnLoad("/Global/DBGame");
    m_pRoot = nullptr;
}
