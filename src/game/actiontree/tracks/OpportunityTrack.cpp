/*
 * Watches for a follow-up node while another node plays, keeps the first match and hands it to the
 * controller when the track ends. Begin stores the context and clears the latch, so it has to run
 * before any update; updates set the latch through UpdateLatching, and End acts on it. The derived
 * tracks reuse that path and change what surrounds it: a latch time drawn at random, an action
 * requested while nothing has matched, or a number of presses that must be reached first.
 */
#include "game/actiontree/tracks/OpportunityTrack.h"

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kOpportunityFields[] = {
    AT_STORED_FIELD(OpportunityTrack, m_fOpportunityEnd, 40, F32),
    AT_STORED_FIELD(OpportunityTrack, m_fLatchTime, 44, F32),
    AT_STORED_FIELD(OpportunityTrack, m_bAllowCurrentNode, 48, S32),
    AT_STORED_FIELD(OpportunityTrack, m_Priority, 52, S32),
    AT_STORED_FIELD(OpportunityTrack, m_CheckInterval, 56, S32),
    AT_STORED_FIELD(OpportunityTrack, m_pConditions, 60, Group),
};
const StoredField kRandomLatchFields[] = {
    AT_STORED_FIELD(OpportunityRandomLatchTrack, m_fLatchMin, 76, F32),
    AT_STORED_FIELD(OpportunityRandomLatchTrack, m_fLatchMax, 80, F32),
};
const StoredField kElseActionFields[] = {
    AT_STORED_FIELD(OpportunityElseActionTrack, m_ElseRequest, 76, S32),
    AT_STORED_FIELD(OpportunityElseActionTrack, m_ElseActivation, 80, S32),
};
const StoredField kStruggleFields[] = {
    AT_STORED_FIELD(OpportunityStruggleTrack, m_bNoCounting, 76, S32),
    AT_STORED_FIELD(OpportunityStruggleTrack, m_StruggleRequest, 80, S32),
    AT_STORED_FIELD(OpportunityStruggleTrack, m_RequiredPresses, 84, S32),
};

ActionIntention* IntentionOf(CPed* ped) { return ped ? ped->GetActionIntention() : nullptr; }

}  // namespace

AT_DERIVED_TRACK_LAYOUT(OpportunityTrack, NodeReferenceTrack, kOpportunityFields);
AT_DERIVED_TRACK_LAYOUT(OpportunityRandomLatchTrack, OpportunityTrack, kRandomLatchFields);
AT_DERIVED_TRACK_LAYOUT(OpportunityElseActionTrack, OpportunityTrack, kElseActionFields);
AT_DERIVED_TRACK_LAYOUT(OpportunityStruggleTrack, OpportunityTrack, kStruggleFields);

ActionTreeName OpportunityTrack::m_MembersClassName("OpportunityTrack");
ActionTreeName OpportunityRandomLatchTrack::m_MembersClassName("OpportunityRandomLatchTrack");
ActionTreeName OpportunityElseActionTrack::m_MembersClassName("OpportunityElseActionTrack");
ActionTreeName OpportunityStruggleTrack::m_MembersClassName("OpportunityStruggleTrack");
uint32_t OpportunityStruggleTrack::s_ShakeFrames = 0;

// OpportunityTrack

void OpportunityTrack::Reset() {
    m_bKeepNodeAlive = 0;  // an opportunity never keeps its node playing
    m_fOpportunityEnd = -1.0f;
    m_fLatchTime = 0.0f;
    m_bAllowCurrentNode = 0;
    m_Priority = 0;
    m_CheckInterval = 0;
    m_pConditions = nullptr;
}

ActionController* OpportunityTrack::Controller() const { return m_pContext ? m_pContext->m_pController : nullptr; }

float OpportunityTrack::NodeTime() const {
    const ActionController* controller = Controller();
    return controller ? controller->m_fNodeTime : 0.0f;
}

CPed* OpportunityTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

bool OpportunityTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // A latch left from an earlier run would make End sequence a stale node.
    m_pLatchedNode = nullptr;
    m_bLatched = 0;
    m_Reserved = 0;
    return true;
}

bool OpportunityTrack::Update(float) { return UpdateLatching(m_fLatchTime); }

bool OpportunityTrack::UpdateLatching(float latchTime) {
    if (m_CheckInterval > 1) {
        const CPed* ped = OwnerPed();
        const bool due = ped ? ped->CheckInterval(m_CheckInterval)
                             : CTimer::m_FrameCounter % static_cast<uint32_t>(m_CheckInterval) == 0;
        // Leaving here skips the time tests as well, so an end can come late: with an interval of
        // 4 and no ped, a latch time passed on frame 5 is acted on at frame 8.
        if (!due) return true;
    }
    // Once latched, neither the conditions nor the node are tested again, so the match stands even
    // if they stop holding.
    if (!m_bLatched && (m_pConditions == nullptr || m_pConditions->Match(m_pContext))) {
        ActionNode* referred = m_Reference.GetActionNode(-1);
        if (referred != nullptr) {
            ActionNode* match = referred->Match(m_pContext);
            const ActionController* controller = Controller();
            const bool isCurrent = controller != nullptr && match == controller->m_pCurrentNode;
            // A match that is already the current node is passed over unless allowed, and the next
            // check searches again.
            if (match != nullptr && (!isCurrent || m_bAllowCurrentNode != 0)) {
                m_pLatchedNode = match;
                m_bLatched = 1;
            }
        } else {
            // No path at all: the opportunity is simply open, with no node.
            const char* path = m_Reference.m_Path.GetString();
            // A path that is set but finds no node leaves the latch unset, and the next check
            // repeats the lookup.
            if (path == nullptr || path[0] == '\0') m_bLatched = 1;
        }
    }
    const float t = NodeTime();
    // With a latch time of 0.5, a match found at 0.2 waits until 0.5 and one found at 0.8 ends the
    // track at once. After a latch the window's end no longer counts.
    if (m_bLatched) return !(latchTime >= 0.0f && t >= latchTime);
    return !(m_fOpportunityEnd > 0.0f && t > m_fOpportunityEnd);
}

bool OpportunityTrack::End() {
    ActionController* controller = Controller();
    // The node is null here when the latch came from an empty path.
    if (m_bLatched && controller != nullptr) controller->Sequence(m_pLatchedNode, m_Priority, true);
    return true;
}

// On a freshly reset track a first call with 2.0 sets both ends to 2.0; a second call finds the
// window taken, leaves it at 2.0 and puts m_fTimeEnd to -1.
void OpportunityTrack::SetTimeEnd(float t) {
    if (m_fOpportunityEnd == -1.0f) {
        m_fTimeEnd = t;
        m_fOpportunityEnd = t;
    } else {
        m_fTimeEnd = -1.0f;
    }
}

int OpportunityTrack::GetConditionCount() const { return m_pConditions ? m_pConditions->GetConditionCount() : 0; }

Condition* OpportunityTrack::GetCondition(int index) const {
    return m_pConditions ? m_pConditions->GetCondition(index) : nullptr;
}

// OpportunityRandomLatchTrack

void OpportunityRandomLatchTrack::Reset() {
    OpportunityTrack::Reset();
    m_fLatchMin = 0.0f;
    m_fLatchMax = -1.0f;
}

bool OpportunityRandomLatchTrack::Begin(ActionContext* context) {
    OpportunityTrack::Begin(context);
    // Drawn once per run so that the target does not move between updates. A range of 1 to 3 with
    // a draw of 0.25 gives 1.5; the reset range of 0 to -1 gives -0.25, a negative time that never
    // ends the track by itself.
    m_fRandomLatchTime = m_fLatchMin + base::RandomReal() * (m_fLatchMax - m_fLatchMin);
    return true;
}

// OpportunityElseActionTrack

void OpportunityElseActionTrack::Reset() {
    OpportunityTrack::Reset();
    m_ElseRequest = ActionIntention::ACTION;
    m_ElseActivation = ActionIntention::ActionRequestState::ONE_SHOT;
}

bool OpportunityElseActionTrack::Update(float dt) {
    OpportunityTrack::Update(dt);
    // The base's answer is dropped: a latch ends the track in this same update, whatever the latch
    // time, and before another request is made.
    if (m_bLatched) return false;
    if (ActionIntention* intention = IntentionOf(OwnerPed()))
        intention->SetActionRequest(static_cast<ActionIntention::ActionRequest>(m_ElseRequest),
                                    static_cast<ActionIntention::ActionRequestState::ActivationState>(m_ElseActivation),
                                    0.0f);
    return !(m_fOpportunityEnd >= 0.0f && NodeTime() >= m_fOpportunityEnd);
}

// OpportunityStruggleTrack

void OpportunityStruggleTrack::Reset() {
    OpportunityTrack::Reset();
    m_bNoCounting = 0;
    m_StruggleRequest = ActionIntention::ACTION;
    m_RequiredPresses = 3;
}

bool OpportunityStruggleTrack::Begin(ActionContext* context) {
    OpportunityTrack::Begin(context);
    m_Presses = 0;
    return true;
}

bool OpportunityStruggleTrack::Update(float dt) {
    // With counting off the presses stay at 0, so the track opens only if the required number is 0
    // or less.
    if (m_bNoCounting == 0) {
        ActionIntention* intention = IntentionOf(OwnerPed());
        const auto request = static_cast<ActionIntention::ActionRequest>(m_StruggleRequest);
        const ActionIntention::ActionRequestState* state =
            intention ? intention->GetActionRequestState(request) : nullptr;
        if (state != nullptr) {
            // Shaking the remote stands in for mashing the punch button.
            if (request == ActionIntention::LIGHT_PUNCH && CPads::GetPad(0)->GetRemoteMotion().IsShaking()) {
                ++s_ShakeFrames;
                // The counter carries over between runs: left at 14, it yields the next press 4
                // shaking frames later, at 18.
                if (s_ShakeFrames % 9 == 0) ++m_Presses;
            }
            if (state->m_Flags & ActionIntention::kRequestedNow) ++m_Presses;
        }
    }
    // Until the count is reached the base update does not run, so nothing can latch and End
    // sequences nothing. With 3 required, the update that counts the third press already looks for
    // a match.
    if (m_Presses >= m_RequiredPresses) return OpportunityTrack::Update(dt);
    return !(m_fOpportunityEnd >= 0.0f && NodeTime() >= m_fOpportunityEnd);
}
