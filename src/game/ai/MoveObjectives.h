#pragma once
// The objectives that steer a ped towards something: moving to a point, to
// an entity or to a stimulus, and following an entity. The movement tracks
// do the walking; a move objective only tests arrival, where it may call a
// script back and, for a ped that may go, flag it for destruction.
#include "base/Vector.h"
#include "game/ai/Objective.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class SteerObjective : public Objective {
    AT_CLASS_ID(SteerObjective, Objective)
public:
    using Objective::Objective;
};

class MoveObjective : public SteerObjective {
    AT_CLASS_ID(MoveObjective, SteerObjective)
public:
    MoveObjective(CPed* owner, ObjectiveEnum kind, float speed, float radius, bool steeringFlag)
        : SteerObjective(owner, kind), m_fSpeed(speed), m_fRadius(radius), m_bSteeringFlag(steeringFlag) {}
    // The point to move to.
    virtual const CVector& GetPosition() = 0;

    float m_fSpeed;
    float m_fRadius;
    bool m_bSteeringFlag;

protected:
    // The arrival test of the move kinds: within radius + 0.5 horizontally,
    // the callback fires once the ped stands still (then it is released),
    // and with remove set a ped that may be deleted is stopped and flagged
    // for destruction, which completes the objective.
    bool TestArrival(ScriptFunction& callback, float radius, bool removeOnArrival);
};

class MoveToPosObjective : public MoveObjective {
    AT_CLASS_ID(MoveToPosObjective, MoveObjective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveMoveToPos;
    MoveToPosObjective(CPed* owner, const CVector& target, float speed, float radius, bool removeOnArrival,
                       bool steeringFlag);
    bool IsCompleted() override { return TestArrival(m_ArrivalCallback, m_fArrivalRadius, m_bRemoveOnArrival); }
    const CVector& GetPosition() override { return m_vecTarget; }

    // Called with the ped's unique id on arrival, at most once.
    ScriptFunction m_ArrivalCallback;
    CVector m_vecTarget;
    float m_fArrivalRadius;
    bool m_bRemoveOnArrival;
};

class MoveToEntityObjective : public MoveObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveMoveToEntity;
    MoveToEntityObjective(CPed* owner, CEntity* target, float speed, float radius, bool removeOnArrival,
                          bool steeringFlag);
    bool IsCompleted() override { return TestArrival(m_ArrivalCallback, m_fArrivalRadius, m_bRemoveOnArrival); }
    // The entity's current position; where it was last seen once it is gone.
    const CVector& GetPosition() override;

    ScriptFunction m_ArrivalCallback;
    // Registered, so a deleted entity reads null rather than dangling.
    CEntityPtr m_pTarget;
    float m_fArrivalRadius;
    bool m_bRemoveOnArrival;

private:
    CVector m_vecLastSeen;
};

// A move to where a stimulus happened; it carries neither callback nor
// remove flag, so its own arrival test never completes it.
class MoveToStimulusObjective : public MoveToPosObjective {
    AT_CLASS_ID(MoveToStimulusObjective, MoveToPosObjective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveMoveToStimulus;
    // The stimulus's position and priority.
    MoveToStimulusObjective(CPed* owner, const CVector& position, int32_t priority);

    int32_t m_nStimulusPriority;
};

class FollowEntityObjective : public SteerObjective {
    AT_CLASS_ID(FollowEntityObjective, SteerObjective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFollowEntity;
    FollowEntityObjective(CPed* owner, CEntity* entity, float distance);
    // The entity's current position; where it was last seen once it is gone.
    const CVector& GetPosition();

    CEntityPtr m_pEntity;
    float m_fDistance;

private:
    CVector m_vecLastSeen;
};
