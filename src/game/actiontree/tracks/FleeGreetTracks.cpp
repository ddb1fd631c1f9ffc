/*
 * Drives small reactions of a ped: running from a threat, answering or greeting somebody, walking
 * to the player, and one-shot changes to the player's physical state. For a flight, Begin settles
 * on one threat and a point, Update steers away from that point, and End takes back the fleeing
 * mark that Begin set. Greeting plays nothing itself but posts a one-shot request on the owner's
 * action intention. An Update that returns true keeps its track running, and false ends it.
 */
#include "game/actiontree/tracks/FleeGreetTracks.h"

#include <algorithm>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Ped.h"
#include "game/progress/PlayerInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"

namespace {

// Lists the tunable values with their stored offsets. The threat, its point and the first-update
// mark are run-time state and stay out of the table.
const StoredField kFleeFields[] = {
    AT_STORED_FIELD(FleeTrack, m_fFleeDistance, 24, F32),
    AT_STORED_FIELD(FleeTrack, m_fFleeRange, 28, F32),
    AT_STORED_FIELD(FleeTrack, m_bFleeFromTarget, 32, S32),
    AT_STORED_FIELD(FleeTrack, m_bRaiseStimulus, 36, S32),
};

void GreetPost(CPed* owner, ActionIntention::ActionRequest request) {
    // A ped without an action intention is passed over silently.
    if (ActionIntention* intention = owner->GetActionIntention())
        intention->SetActionRequest(request, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
}

// The taunt the player's current node is, NONE for neither.
ActionIntention::ActionRequest PlayerTauntAt(const CPed* owner) {
    CPed* player = FindPlayerPed();
    // The player is never answered by himself.
    if (player == nullptr || player == owner) return ActionIntention::NONE;
    const TargetingSystem* targeting = player->GetTargetingSystem();
    // The player must be targeting this very ped, so a taunt meant for somebody else gets no
    // answer.
    if (targeting == nullptr || targeting->GetTarget() != owner) return ActionIntention::NONE;
    ActionController* controller = player->GetActionController();
    if (controller == nullptr) return ActionIntention::NONE;
    // The negative taunt is tested first and wins if both nodes count as playing.
    if (controller->IsPlaying(GlobalName::NegTaunt, false, false)) return ActionIntention::TAUNT_NEG;
    if (controller->IsPlaying(GlobalName::PosTaunt, false, false)) return ActionIntention::TAUNT_POS;
    return ActionIntention::NONE;
}

}  // namespace

AT_TRACK_LAYOUT(FleeTrack, kFleeFields);
// These tracks store no fields of their own, hence the null table and zero count chained to the
// Track layout.
const StoredLayout GreetTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout TeacherTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout RefreshPlayerPhysicalStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout ResetPlayerPhysicalStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout DecrPlayerPhysicalStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout IncrPlayerPhysicalStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

ActionTreeName FleeTrack::m_MembersClassName("FleeTrack");
ActionTreeName GreetTrack::m_MembersClassName("GreetTrack");
ActionTreeName TeacherTrack::m_MembersClassName("TeacherTrack");
ActionTreeName RefreshPlayerPhysicalStateTrack::m_MembersClassName("RefreshPlayerPhysicalStateTrack");
ActionTreeName ResetPlayerPhysicalStateTrack::m_MembersClassName("ResetPlayerPhysicalStateTrack");
ActionTreeName DecrPlayerPhysicalStateTrack::m_MembersClassName("DecrPlayerPhysicalStateTrack");
ActionTreeName IncrPlayerPhysicalStateTrack::m_MembersClassName("IncrPlayerPhysicalStateTrack");

// ----- Flee

void FleeTrack::Reset() {
    FleeGreetTrackBase::Reset();
    // These defaults repeat the member initialisers in the class, so change both together.
    m_fFleeDistance = 5.0f;
    m_fFleeRange = 30.0f;
    m_bFleeFromTarget = 0;
    m_bRaiseStimulus = 1;
}

bool FleeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bFirstUpdate = true;
    CPed* owner = Owner();
    // Without an owner this still reports success; the first Update then ends the track.
    if (owner == nullptr) return true;
    CEntity* from = nullptr;
    const FleeObjective* flight = ObjectiveCast<FleeObjective>(owner->m_ObjectiveQueue.GetCurrentObjective());
    const HitRecord* hit = context->m_pHitRecord;
    // The first source that answers wins: the owner's target if the track asks for it, the threat
    // of a flee objective, the last hitter, the current stimulus, and last the player.
    if (m_bFleeFromTarget != 0 && owner->GetTarget() != nullptr) {
        from = owner->GetTarget();
    } else if (flight != nullptr && flight->GetThreat() != nullptr) {
        from = flight->GetThreat();
    } else if (hit != nullptr && hit->m_Hitter != nullptr) {
        from = hit->m_Hitter.Get();
    } else if (const CStimulus* stimulus = owner->m_pCurrentStimulus) {
        // A stimulus ends the search even when its object is gone. Its location is then fled from
        // and the player is not considered.
        from = stimulus->m_pObject.Get();
        if (from == nullptr) m_vecFleeFrom = stimulus->m_vecLocation;
    } else {
        from = FindPlayerPed();
    }
    m_pFleeFrom = from;
    // Skipped without an entity, so that a stimulus location stored above stands.
    if (from != nullptr) m_vecFleeFrom = from->GetPosition();
    owner->m_nFleeing = 1;
    return true;
}

bool FleeTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // An entity that goes mid-flight is fled from where it was last seen.
    if (CEntity* from = m_pFleeFrom.Get()) m_vecFleeFrom = from->GetPosition();
    // The first-update flag is true for one call after each Begin, which is why it is cleared only
    // after this call.
    const bool moving = owner->m_SteeringBehaviour.MoveAwayFromTarget(m_vecFleeFrom, m_bFirstUpdate, 0x254, 1.5f,
                                                                      2.0f, m_fFleeDistance, m_fFleeRange);
    m_bFirstUpdate = false;
    if (moving) return true;
    // Reached once, on the update where the flight stops. The threat passed along may be null,
    // when the flight was from a bare point or the entity has gone.
    if (m_bRaiseStimulus != 0 && CStimulusBuffer::m_spInstance != nullptr)
        CStimulusBuffer::AddStimulus(kStimulusFleeEnded, m_pFleeFrom.Get(), owner, nullptr, -1.0f, -1.0f);
    return false;
}

bool FleeTrack::End() {
    // The mark is a plain 0 or 1 and not a count, so one End clears it however often Begin ran.
    if (CPed* owner = Owner()) owner->m_nFleeing = 0;
    return true;
}

// ----- Greet

bool GreetTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    // A taunt outranks greeting. The owner replies in kind, and the request is posted again on
    // each update while the taunt plays.
    const ActionIntention::ActionRequest taunt = PlayerTauntAt(owner);
    if (taunt != ActionIntention::NONE) {
        GreetPost(owner, taunt);
        return true;
    }
    const PedMemory& memory = owner->m_PedMemory;
    // The stored count is clamped so that a bad value cannot index outside the array.
    const int count = std::clamp(memory.m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
    for (int i = 0; i < count; ++i) {
        CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr || other == owner) continue;
        if (!owner->m_PedSense.CanSee(other)) continue;
        const int attitude = owner->GetAttitudeTo(other->GetPedType());
        if (attitude == CAttitudeSet::kDispassionate) continue;
        // Measured on the ground plane, so a difference in height does not count.
        const float distance = (other->GetPosition() - owner->GetPosition()).Magnitude2D();
        // Greeting needs a distance strictly between 2 and 4. With known peds at 1.5, 5 and 3 in
        // that order, the first is skipped, the second ends the search, and the third is not
        // reached.
        if (distance <= kTooClose) continue;
        // The first that qualifies decides: too far means no greeting now.
        if (distance >= kGreetRange) return true;
        // A ped that fails this second sight test does not end the search; the next one is tried.
        if (owner->m_PedSense.OurPedCanSeeThisOneFast(other)) {
            GreetPost(owner, attitude < CAttitudeSet::kDispassionate ? ActionIntention::TAUNT_POS
                                                                     : ActionIntention::TAUNT_NEG);
            return true;
        }
    }
    return true;
}

// ----- Teacher

bool TeacherTrack::Update(float) {
    CPed* owner = Owner();
    CPed* player = FindPlayerPed();
    if (owner == nullptr || player == nullptr || player == owner) return false;
    // The player's position is read anew on each update, so the owner follows a player who moves.
    return owner->m_SteeringBehaviour.MakeForTarget(player->GetPosition(), 0x1A, 1.0f, 0.3f, nullptr, 0);
}

// ----- The player's physical state

bool RefreshPlayerPhysicalStateTrack::Update(float) {
    CWorld::Player.RefreshPhysicalState();
    return false;
}

bool ResetPlayerPhysicalStateTrack::Update(float) {
    CWorld::Player.SetPhysicalState(0);
    return false;
}

bool DecrPlayerPhysicalStateTrack::Update(float) {
    // The difference is an int, narrowed back for the setter: from 3 this asks for 2.
    CWorld::Player.SetPhysicalState(static_cast<char>(CWorld::Player.GetPhysicalState() - 1));
    return false;
}

bool IncrPlayerPhysicalStateTrack::Update(float) {
    // From 1 this asks for 3, so one step down does not cancel one step up.
    CWorld::Player.SetPhysicalState(static_cast<char>(CWorld::Player.GetPhysicalState() + 2));
    return false;
}
