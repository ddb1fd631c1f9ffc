/*
 * Raises and clears stimuli, and moves peds in response to them or to the player. Owner finds the
 * ped through the context stored by Begin, so Begin must come before Update. The tracks that walk
 * to a stimulus or to the player queue an objective in Begin; Update finds it again by type,
 * steers to its position and removes it when the walk is over. Fleeing and investigating steer
 * directly without the queue. Raised stimuli go into CStimulusBuffer, while the reacting tracks
 * read the ped's m_pCurrentStimulus.
 */
#include "game/actiontree/tracks/StimulusTracks.h"

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

// Steering flag words the stimulus tracks pass through.
constexpr uint32_t kWalkFlags = 0x14;
constexpr uint32_t kFirstStepFlags = 0x2;

const StoredField kCreateFields[] = {
    AT_STORED_FIELD(CreateStimulusTrack, m_nKind, 24, S32),
    AT_STORED_FIELD(CreateStimulusTrack, m_bAboutTarget, 28, S32),
};
const StoredField kMoveToFields[] = {
    AT_STORED_FIELD(MoveToStimulusTrack, m_fSecond, 24, F32),
    AT_STORED_FIELD(MoveToStimulusTrack, m_fSpeed, 28, F32),
    AT_STORED_FIELD(MoveToStimulusTrack, m_bReplace, 32, S32),
};
const StoredField kMoveAwayFields[] = {
    AT_STORED_FIELD(MoveAwayFromStimulusTrack, m_fFleeDistance, 24, F32),
    AT_STORED_FIELD(MoveAwayFromStimulusTrack, m_fSpeed, 28, F32),
};
// The settings start at 28 here, not at 24 as in the other tables, so the word at 24 is not a
// stored field.
const StoredField kInvestigateFields[] = {
    AT_STORED_FIELD(InvestigateAreaTrack, m_fSecond, 28, F32),
    AT_STORED_FIELD(InvestigateAreaTrack, m_fSpeed, 32, F32),
    AT_STORED_FIELD(InvestigateAreaTrack, m_fStayMs, 36, F32),
    AT_STORED_FIELD(InvestigateAreaTrack, m_nPlace, 40, S32),
};
const StoredField kPlayerPositionFields[] = {
    AT_STORED_FIELD(MoveToCurrentPlayerPositionTrack, m_fUnread, 24, F32),
    AT_STORED_FIELD(MoveToCurrentPlayerPositionTrack, m_fSpeed, 28, F32),
};
const StoredField kRemoveObjectiveFields[] = {AT_STORED_FIELD(RemoveObjectiveTrack, m_nKind, 24, S32)};

// Who a raised stimulus is about: the grapple target, else the current
// target, else, for the player, the targeting system's best target.
CEntity* StimulusTargetOf(CPed& source) {
    // The order matters: a ped grappling one opponent while targeting another raises the stimulus
    // about the one it grapples.
    if (CEntity* grappled = source.GetTargetByType(CPed::kTargetGrapple, nullptr)) return grappled;
    if (CEntity* target = source.GetTarget()) return target;
    return source.IsPlayer() ? conditionpeds::BestTarget(source) : nullptr;
}

}  // namespace

// Layout for tracks with no stored settings: a null table, a count of zero, and just the class's
// own record size on top of Track. The macro is dropped again after its three uses.
#define MF_STIMULUS_BARE_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout { &Track::s_StoredLayout, nullptr, 0, Class::kStoredSize }
MF_STIMULUS_BARE_LAYOUT(ClearStimulusTrack);
MF_STIMULUS_BARE_LAYOUT(ClearCurrentStimulusTrack);
MF_STIMULUS_BARE_LAYOUT(AddWanderObjectiveTrack);
#undef MF_STIMULUS_BARE_LAYOUT
AT_TRACK_LAYOUT(CreateStimulusTrack, kCreateFields);
AT_TRACK_LAYOUT(MoveToStimulusTrack, kMoveToFields);
AT_TRACK_LAYOUT(MoveAwayFromStimulusTrack, kMoveAwayFields);
AT_TRACK_LAYOUT(InvestigateAreaTrack, kInvestigateFields);
AT_TRACK_LAYOUT(MoveToCurrentPlayerPositionTrack, kPlayerPositionFields);
AT_TRACK_LAYOUT(RemoveObjectiveTrack, kRemoveObjectiveFields);

ActionTreeName CreateStimulusTrack::m_MembersClassName("CreateStimulusTrack");
ActionTreeName ClearStimulusTrack::m_MembersClassName("ClearStimulusTrack");
ActionTreeName ClearCurrentStimulusTrack::m_MembersClassName("ClearCurrentStimulusTrack");
ActionTreeName MoveToStimulusTrack::m_MembersClassName("MoveToStimulusTrack");
ActionTreeName MoveAwayFromStimulusTrack::m_MembersClassName("MoveAwayFromStimulusTrack");
ActionTreeName InvestigateAreaTrack::m_MembersClassName("InvestigateAreaTrack");
ActionTreeName MoveToCurrentPlayerPositionTrack::m_MembersClassName("MoveToCurrentPlayerPositionTrack");
ActionTreeName RemoveObjectiveTrack::m_MembersClassName("RemoveObjectiveTrack");
ActionTreeName AddWanderObjectiveTrack::m_MembersClassName("AddWanderObjectiveTrack");

// Reads m_pContext, which is why the Begin methods below store the context before they call this.
// The result can be null, so callers that use the ped test it first.
CPed* StimulusContextTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

void CreateStimulusTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nKind = 0;
    m_bAboutTarget = 1;
}

bool CreateStimulusTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* source = Owner();
    // With no ped in the context the player stands in as the source; only when there is no player
    // either is nothing raised.
    if (source == nullptr) source = FindPlayerPed();
    if (source == nullptr) return true;
    // The test below stops the stimulus only if neither ped is the player, the source is
    // socializing, and the target's partner is someone else. So when A and B are partners, A can
    // raise a stimulus about B but not about a third ped C.
    CEntity* target = m_bAboutTarget != 0 ? StimulusTargetOf(*source) : nullptr;
    // A ped busy with one partner raises nothing about another ped.
    if (CPed* targetPed = GetEntityAsPed(target); targetPed != nullptr && !source->IsPlayer() &&
                                                  !targetPed->IsPlayer() && source->m_PedSocial.IsSocializing() &&
                                                  targetPed->m_PedSocial.GetSocialPartner() != source)
        return true;
    const CVector at = source->GetPosition();
    // The place given is where the source stands, not where the target is.
    CStimulusBuffer::AddStimulus(m_nKind, source, target, &at, -1.0f, -1.0f);
    return true;
}

// Works on the shared buffer and covers all stimuli that involve the owner, unlike the next track,
// which touches just the one the owner is reacting to.
bool ClearStimulusTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CStimulusBuffer::ClearStimuliInvolvingPed(Owner());
    return true;
}

bool ClearCurrentStimulusTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    // Only the finished mark is set. The ped's pointer stays as it is, so tracks that read
    // m_pCurrentStimulus can still find the stimulus after this.
    if (owner != nullptr && owner->m_pCurrentStimulus != nullptr) owner->m_pCurrentStimulus->m_bFinished = true;
    return true;
}

void MoveToStimulusTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSecond = 8.0f;
    m_fSpeed = 0.5f;
    m_bReplace = 1;
}

bool MoveToStimulusTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    const CStimulus* stimulus = owner != nullptr ? owner->m_pCurrentStimulus : nullptr;
    if (stimulus == nullptr) return true;
    ObjectiveQueue& queue = owner->m_ObjectiveQueue;
    if (m_bReplace != 0) {
        // With a running move of priority 5, a stimulus of priority 4 changes nothing, while one
        // of 5 or 6 replaces it, since a tie goes to the newcomer. After an early return here,
        // Update goes on steering to the running objective.
        if (auto* running = ObjectiveCast<MoveToStimulusObjective>(queue.GetCurrentObjective())) {
            // A weaker stimulus does not draw the ped off a stronger one.
            if (running->m_nStimulusPriority > stimulus->GetPriority()) return true;
            // Only a move to a stimulus is removed. A current objective of another type is left in
            // place, and the new one jumps ahead of it.
            queue.RemoveCurrentObjective();
        }
    }
    auto* objective = new MoveToStimulusObjective(owner, stimulus->m_vecLocation, stimulus->GetPriority());
    objective->m_fSpeed = m_fSpeed;
    // The objective is handed to the queue and no pointer is kept here, so Update has to fetch it
    // from there again.
    queue.JumpQueue(objective);
    return true;
}

// The current objective is checked by type on each call, so the track stops as soon as something
// else takes the front of the queue, and leaves that other objective alone. Position and speed
// come from the objective, but m_fSecond comes from this track.
bool MoveToStimulusTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    auto* objective = ObjectiveCast<MoveToStimulusObjective>(owner->m_ObjectiveQueue.GetCurrentObjective());
    if (objective == nullptr) return false;
    if (owner->m_SteeringBehaviour.MakeForTarget(objective->GetPosition(), kWalkFlags, objective->m_fSpeed, m_fSecond,
                                                 nullptr, 0))
        return true;
    // Steering has reported that the walk is over, so the objective must go, or it would stay
    // current after the track has stopped.
    owner->m_ObjectiveQueue.RemoveCurrentObjective();
    return false;
}

void MoveAwayFromStimulusTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fFleeDistance = 10.0f;
    m_fSpeed = 0.5f;
}

// The stimulus is read again on each call, so the ped flees from whichever one is current and
// stops when there is none.
bool MoveAwayFromStimulusTrack::Update(float) {
    CPed* owner = Owner();
    const CStimulus* stimulus = owner != nullptr ? owner->m_pCurrentStimulus : nullptr;
    if (stimulus == nullptr) return false;
    const CVector from = stimulus->m_vecLocation;
    // The distance still to cover, measured on the ground plane so that height does not count.
    // With a flee distance of 10, a ped 4 away has 6 left, and one 12 away gets -2 and stops. At
    // exactly 10 it steers once more.
    const float remaining = m_fFleeDistance - (owner->GetPosition() - from).Magnitude2D();
    if (remaining < 0.0f) return false;
    return owner->m_SteeringBehaviour.MoveAwayFromTarget(from, false, kWalkFlags, m_fSpeed, 0.3f, remaining, 20.0f);
}

void InvestigateAreaTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSecond = 2.0f;
    m_fSpeed = 0.5f;
    m_fStayMs = 5000.0f;
    m_nPlace = kPlacePlayer;
}

bool InvestigateAreaTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Start afresh, or a second run would pick up the state in which the last one stopped.
    m_nState = kStarting;
    CPed* owner = Owner();
    // A place that cannot be found is where the ped stands: it looks round
    // there rather than walking to the world's origin.
    m_vecPlace = owner != nullptr ? owner->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
    // The place is sampled once, so the ped walks to where the player or the remembered entity was
    // at the start, even if that one moves on. A failed lookup does not overwrite the ped's own
    // position set above.
    if (m_nPlace == kPlacePlayer) {
        if (CPed* player = FindPlayerPed()) m_vecPlace = player->GetPosition();
    } else if (m_nPlace == kPlaceRemembered && owner != nullptr) {
        if (CEntity* remembered = owner->m_PedMemory.m_pRememberedEntity.Get()) m_vecPlace = remembered->GetPosition();
    }
    return true;
}

bool InvestigateAreaTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    switch (m_nState) {
    case kStarting:
        // The result of this first call is ignored. The case falls through, so the real walking
        // call follows in the same update and decides what happens next.
        owner->m_SteeringBehaviour.MakeForTarget(m_vecPlace, kFirstStepFlags, 0.0f, 0.3f, nullptr, 0);
        m_nState = kWalking;
        [[fallthrough]];
    case kWalking:
        if (!owner->m_SteeringBehaviour.MakeForTarget(m_vecPlace, kWalkFlags, m_fSpeed, m_fSecond, nullptr, 0)) {
            // The stay is timed from the end of the walk, not from the start of the track: a walk
            // that ends at 20000 with the default 5000 keeps the ped there until 25000.
            m_fStayUntilMs = static_cast<float>(CTimer::m_snTimeInMilliseconds) + m_fStayMs;
            m_nState = kStaying;
        }
        // Also returned on the call that ends the walk, so the waiting time is first tested on the
        // next update.
        return true;
    case kStaying: return static_cast<float>(CTimer::m_snTimeInMilliseconds) < m_fStayUntilMs;
    default: return false;
    }
}

void MoveToCurrentPlayerPositionTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fUnread = 5.0f;
    m_fSpeed = 0.5f;
}

// Takes the player's position at this moment as the goal; later moves of the player are not
// followed. Without an owner or a player no objective is queued.
bool MoveToCurrentPlayerPositionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* player = FindPlayerPed();
    if (owner == nullptr || player == nullptr) return true;
    auto* objective = new MoveToPosObjective(owner, player->GetPosition(), 0.3f, 0.3f, false, false);
    objective->m_fSpeed = m_fSpeed;
    owner->m_ObjectiveQueue.JumpQueue(objective);
    return true;
}

bool MoveToCurrentPlayerPositionTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // Found by type and not by pointer, so the track steers whichever MoveToPosObjective is
    // current and stops if the current objective is of another type.
    auto* objective = ObjectiveCast<MoveToPosObjective>(owner->m_ObjectiveQueue.GetCurrentObjective());
    if (objective == nullptr) return false;
    if (owner->m_SteeringBehaviour.MakeForTarget(objective->GetPosition(), kWalkFlags, objective->m_fSpeed, 0.3f,
                                                 nullptr, 0))
        return true;
    owner->m_ObjectiveQueue.RemoveCurrentObjective();
    return false;
}

void RemoveObjectiveTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nKind = 0;
}

bool RemoveObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    const Objective* current = owner->m_ObjectiveQueue.GetCurrentObjective();
    // Only the current objective is compared. One of the same kind further back in the queue stays
    // there.
    if (current != nullptr && current->GetKind() == m_nKind) owner->m_ObjectiveQueue.RemoveCurrentObjective();
    return true;
}

bool AddWanderObjectiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The objective is created only once an owner is known, so none is left without a queue to
    // hold it.
    if (CPed* owner = Owner()) owner->m_ObjectiveQueue.JumpQueue(new WanderObjective(owner, 0.3f));
    return true;
}
