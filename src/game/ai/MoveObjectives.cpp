/*
 * Builds the move and follow objectives and decides when a move is over. IsCompleted on a move
 * ends in TestArrival, which measures the flat distance from the owning ped to whatever
 * GetPosition gives at that moment. The entity-based kinds refresh a stored position on each
 * query, so the last known point remains the goal once the entity is gone.
 */
#include "game/ai/MoveObjectives.h"

#include "game/ai/ObjectivePedLinks.h"
#include "game/peds/Ped.h"

bool MoveObjective::TestArrival(ScriptFunction& callback, float radius, bool removeOnArrival) {
    const bool hasCallback = callback.IsValid();
    CPed* ped = GetPed();
    if ((!hasCallback && !removeOnArrival) || ped == nullptr) return false;
    CVector offset = GetPosition() - ped->GetPosition();
    offset.z = 0.0f;
    // With a radius of 0.3 the ped has arrived below 0.8; at exactly 0.8 it has not.
    if (!(offset.Magnitude() < radius + 0.5f)) return false;
    if (hasCallback && ObjectivePeds().IntentionSpeed(*ped) == 0.0f) {
        const int id = static_cast<int>(ped->GetUniqueId());
        callback.Call(&id, 1, true);
        // Releasing after the call makes the callback invalid, so later frames do not fire it
        // again.
        callback.Release();
    }
    // A ped that may not be deleted yet keeps the objective open, and the test is repeated on the
    // next query.
    if (removeOnArrival && ped->CanBeDeleted()) {
        ObjectivePeds().StopActionController(*ped);
        ObjectivePeds().FlagToDestroyWhenNextProcessed(*ped);
        return true;
    }
    return false;
}

MoveToPosObjective::MoveToPosObjective(CPed* owner, const CVector& target, float speed, float radius,
                                       bool removeOnArrival, bool steeringFlag)
    : MoveObjective(owner, kKind, speed, radius, steeringFlag),
      m_vecTarget(target),
      m_fArrivalRadius(radius),
      m_bRemoveOnArrival(removeOnArrival) {}

MoveToEntityObjective::MoveToEntityObjective(CPed* owner, CEntity* target, float speed, float radius,
                                             bool removeOnArrival, bool steeringFlag)
    : MoveObjective(owner, kKind, speed, radius, steeringFlag),
      m_pTarget(target),
      m_fArrivalRadius(radius),
      m_bRemoveOnArrival(removeOnArrival) {
    if (target != nullptr) m_vecLastSeen = target->GetPosition();
}

const CVector& MoveToEntityObjective::GetPosition() {
    if (m_pTarget != nullptr) m_vecLastSeen = m_pTarget->GetPosition();
    return m_vecLastSeen;
}

MoveToStimulusObjective::MoveToStimulusObjective(CPed* owner, const CVector& position, int32_t priority)
    : MoveToPosObjective(owner, position, 0.3f, 0.3f, false, false), m_nStimulusPriority(priority) {
    // The base constructor has set its own kind; without this, ObjectiveCast to
    // MoveToStimulusObjective would give null.
    SetKind(kKind);
}

FollowEntityObjective::FollowEntityObjective(CPed* owner, CEntity* entity, float distance)
    : SteerObjective(owner, kKind), m_pEntity(entity), m_fDistance(distance) {
    if (entity != nullptr) m_vecLastSeen = entity->GetPosition();
}

const CVector& FollowEntityObjective::GetPosition() {
    if (m_pEntity != nullptr) m_vecLastSeen = m_pEntity->GetPosition();
    return m_vecLastSeen;
}
