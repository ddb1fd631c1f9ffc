/*
 * Runs one active mission through two action controllers, one for its "Active" node and one for
 * outcome nodes played by name. Init binds a mission and starts it, Update advances both
 * controllers, and Term or the quick variants end it through Release. An m_nMission of -1 marks
 * the instance as free, and most calls then do nothing. Both controllers share the manager's
 * mission context, whose controller pointer is switched to whichever is about to run.
 */
#include "game/missions/MissionActiveInst.h"

#include <new>

#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"

CMissionActiveInst::~CMissionActiveInst() {
    delete m_pTrigger;
    delete m_pOutcome;
}

void CMissionActiveInst::Play(CMissionMgr& mgr, ActionController* controller, const char* child) {
    ActionNode* node = mgr.GetActiveNode(m_nMission);
    if (node == nullptr || controller == nullptr) return;
    ActionNode* found = node->FindChildNode(ActionTreeName(child));
    if (found == nullptr) return;
    mgr.MissionContext().m_pController = controller;
    controller->Play(found);
}

void CMissionActiveInst::Init(CMissionMgr& mgr, int mission) {
    m_nMission = mission;
    {
        CMemIdScope memId(33);
        // Controllers are kept from one mission to the next. A failed allocation leaves null,
        // which the loops, Play and RunNode check for.
        if (m_pTrigger == nullptr) m_pTrigger = new (std::nothrow) ActionController();
        if (m_pOutcome == nullptr) m_pOutcome = new (std::nothrow) ActionController();
    }
    for (ActionController* c : {m_pTrigger, m_pOutcome}) {
        if (c == nullptr) continue;
        c->SetContext(&mgr.MissionContext());
        mgr.MissionContext().m_pController = c;
        c->Stop();
    }
    Play(mgr, m_pTrigger, "Active");
    const int type = mgr.Data(mission).m_nType;
    if (type == kMissionTypeNormal || type == kMissionTypeSecondary) MissionScripts().CallMainFunction("F_UnlockModelChanges");
}

void CMissionActiveInst::RunNode(CMissionMgr& mgr, const char* name) {
    if (m_nMission < 0 || m_pOutcome == nullptr) return;
    ActionNode* node = mgr.GetActiveNode(m_nMission);
    if (node == nullptr || node->FindChildNode(ActionTreeName(name)) == nullptr) return;
    Play(mgr, m_pOutcome, name);
    mgr.MissionContext().m_pController = m_pOutcome;
    // The node is advanced at once rather than on the next Update; a time step of 1 counts as
    // 0.02.
    m_pOutcome->Update(CTimer::ms_fTimeStep / 50.0f);
}

void CMissionActiveInst::Update(CMissionMgr& mgr, float seconds) {
    if (m_nMission < 0) return;
    if (mgr.Data(m_nMission).m_nType == kMissionTypeTutorial) {
        // The first tutorial to update claims the single slot, and others return without advancing
        // until it is free. The time set here has no effect until the armed flag is raised.
        if (mgr.m_nCurrentTutorial == -1) {
            mgr.m_nCurrentTutorial = m_nMission;
            mgr.m_bTutorialCompleteRequest = false;
            mgr.m_bTutorialExpiryArmed = false;
            mgr.m_nTutorialExpiryTime = CTimer::m_snTimeInMilliseconds + CMissionMgr::kTutorialExpiryMs;
        } else if (mgr.m_nCurrentTutorial != m_nMission) {
            return;
        }
        // Compared as a signed difference, so the wrap of the clock keeps the order.
        const bool expired = mgr.m_bTutorialExpiryArmed &&
                             int32_t(CTimer::m_snTimeInMilliseconds - mgr.m_nTutorialExpiryTime) > 0;
        if (mgr.m_bTutorialCompleteRequest || expired) {
            mgr.CompleteTutorial(m_nMission);
            return;
        }
    }
    // The manager knows this instance only while its controllers run, so the pointer must be reset
    // afterwards.
    mgr.SetUpdatingActiveInst(this);
    for (ActionController* c : {m_pTrigger, m_pOutcome}) {
        if (c == nullptr) continue;
        mgr.MissionContext().m_pController = c;
        c->Update(seconds);
    }
    mgr.SetUpdatingActiveInst(nullptr);
}

void CMissionActiveInst::Term(CMissionMgr& mgr) {
    if (m_nMission < 0) return;
    CMissionState& state = mgr.State(m_nMission);
    if (!state.Has(CMissionState::kAttempted)) {
        // Has to precede QuickTerm, which stops the controllers and resets the mission number that
        // Play needs.
        Play(mgr, m_pOutcome, "Missed");
        // One "Missed" a class period: every offered class counts as attempted.
        if (mgr.Data(m_nMission).m_nType == kMissionTypeClass) mgr.UpdateAttemptedClasses();
    }
    QuickTerm(mgr);
}

void CMissionActiveInst::Release(CMissionMgr& mgr, bool kill) {
    // The active flag is cleared while the mission number is still known; once it is -1 below, a
    // second release only stops or kills the controllers again.
    if (m_nMission >= 0 && mgr.IsValidMission(m_nMission)) mgr.State(m_nMission).Set(CMissionState::kActive, false);
    for (ActionController* c : {m_pTrigger, m_pOutcome}) {
        if (c == nullptr) continue;
        mgr.MissionContext().m_pController = c;
        if (kill)
            c->Kill();
        else
            c->Stop();
    }
    m_nMission = -1;
}

void CMissionActiveInst::QuickTerm(CMissionMgr& mgr) { Release(mgr, false); }

void CMissionActiveInst::QuickKill(CMissionMgr& mgr) { Release(mgr, true); }
