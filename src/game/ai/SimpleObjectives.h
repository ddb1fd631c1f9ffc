/*
 * Each class hands its kind constant to the Objective constructor and adds at most a few public
 * parameters, which are stored exactly as given. Objectives with a time limit go through
 * TimedObjective, and the ball games add a partner on top of that. SlingerObjective alone turns
 * its time-out into completion; the other timed kinds only report it through IsTimedOut and leave
 * the reaction to whoever asks.
 */
#pragma once
// The objectives that only carry parameters for their tracks and never
// complete by themselves (the slinger's time-out aside): vehicles, idling
// and wandering, following a focus, fleeing, the ball games, pickups,
// jumps, ladders, riding along, rooftop attacks and bike brawls.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/Objective.h"
#include "game/world/References.h"

class EnterVehicleObjective : public Objective {
    AT_CLASS_ID(EnterVehicleObjective, Objective)
public:
    // A static constant, so the kind can be named from the type without an instance; the
    // constructor passes the same value to the base, which keeps the two in step.
    static constexpr ObjectiveEnum kKind = kObjectiveEnterVehicle;
    EnterVehicleObjective(CPed* owner, CVehicle* vehicle) : Objective(owner, kKind), m_pVehicle(vehicle) {}
    // The constructor does not test for null, so code that reads the field must allow for an empty
    // one.
    CVehiclePtr m_pVehicle;
};

class ExitVehicleObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveExitVehicle;
    explicit ExitVehicleObjective(CPed* owner) : Objective(owner, kKind) {}
};

class IdleObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveIdle;
    explicit IdleObjective(CPed* owner) : Objective(owner, kKind) {}
};

class WanderObjective : public Objective {
    AT_CLASS_ID(WanderObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveWander;
    WanderObjective(CPed* owner, float speed) : Objective(owner, kKind), m_fSpeed(speed) {}
    // Kept without clamping or a default; the caller settles the value.
    float m_fSpeed;
};

class FollowFocusObjective : public Objective {
    AT_CLASS_ID(FollowFocusObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFollowFocus;
    FollowFocusObjective(CPed* owner, CPed* focus) : Objective(owner, kKind), m_pFocus(focus) {}
    CPedPtr m_pFocus;
};

class FleeOnRoadOnBikeObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFleeOnRoadOnBike;
    FleeOnRoadOnBikeObjective(CPed* owner, CPed* threat) : Objective(owner, kKind), m_pThreat(threat) {}
    CPedPtr m_pThreat;
};

// An end time in ms of the game clock; kNoTimeOut for none.
class TimedObjective : public Objective {
public:
    // The largest 32-bit value is reserved as a marker, and IsTimedOut tests for it before it
    // looks at the clock.
    static constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;
    // durationMs -1: no time-out.
    TimedObjective(CPed* owner, ObjectiveEnum kind, int durationMs);
    // A new time-out from now, as the constructor sets it.
    void SetDuration(int durationMs);
    // Worked out anew from the clock on each call, with nothing latched: after SetDuration an
    // expired objective can count as running again.
    bool IsTimedOut() const;
    // At clock 10000 a duration of 5000 gives 15000, and the time-out shows from 15001 on. Only -1
    // means no limit; another negative duration is added as it is, so -500 gives 9500, which has
    // already passed.
    uint32_t m_nEndTime;
};

// The ball games: removed on time-out by the ped's target selection.
class BallGameObjective : public TimedObjective {
public:
    // The kind comes from the derived class, since this class has no kKind of its own.
    BallGameObjective(CPed* owner, ObjectiveEnum kind, CPed* partner, int durationMs)
        : TimedObjective(owner, kind, durationMs), m_pPartner(partner) {}
    CPedPtr m_pPartner;
};

// The three ball games differ only in their kind; partner and time-out work the same in each.
class PlayCatchObjective : public BallGameObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectivePlayCatch;
    PlayCatchObjective(CPed* owner, CPed* partner, int durationMs)
        : BallGameObjective(owner, kKind, partner, durationMs) {}
};

class PassBallObjective : public BallGameObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectivePassBall;
    PassBallObjective(CPed* owner, CPed* partner, int durationMs)
        : BallGameObjective(owner, kKind, partner, durationMs) {}
};

class ReceiveBallObjective : public BallGameObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveReceiveBall;
    ReceiveBallObjective(CPed* owner, CPed* partner, int durationMs)
        : BallGameObjective(owner, kKind, partner, durationMs) {}
};

class SlingerObjective : public TimedObjective {
    AT_CLASS_ID(SlingerObjective, TimedObjective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveSlinger;
    SlingerObjective(CPed* owner, int durationMs) : TimedObjective(owner, kKind, durationMs) {}
    // With a duration of -1 this stays false, as IsTimedOut never reports an end time of
    // kNoTimeOut.
    bool IsCompleted() override { return IsTimedOut(); }
};

class PickupObjective : public Objective {
    AT_CLASS_ID(PickupObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectivePickup;
    PickupObjective(CPed* owner, uint32_t pickup) : Objective(owner, kKind), m_nPickup(pickup) {}
    uint32_t m_nPickup;
};

class JumpObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveJump;
    // Without a landing point m_bHasLandingPoint keeps its false default, and m_vecLanding holds
    // nothing the caller chose.
    JumpObjective(CPed* owner, const CVector& takeOff, float heading, float speed)
        : Objective(owner, kKind), m_vecTakeOff(takeOff), m_fHeading(heading), m_fSpeed(speed) {}
    JumpObjective(CPed* owner, const CVector& takeOff, float heading, float speed, const CVector& landing)
        : Objective(owner, kKind),
          m_vecTakeOff(takeOff),
          m_fHeading(heading),
          m_fSpeed(speed),
          m_bHasLandingPoint(true),
          m_vecLanding(landing) {}
    CVector m_vecTakeOff;
    float m_fHeading;
    float m_fSpeed;
    // Test this before reading m_vecLanding; only the constructor that takes a landing point sets
    // it.
    bool m_bHasLandingPoint = false;
    CVector m_vecLanding;
};

class ClimbLadderObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveClimbLadder;
    ClimbLadderObjective(CPed* owner, const CVector& point, float heading)
        : Objective(owner, kKind), m_vecPoint(point), m_fHeading(heading) {}
    CVector m_vecPoint;
    float m_fHeading;
};

class FPPassengerObjective : public Objective {
    AT_CLASS_ID(FPPassengerObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFPPassenger;
    FPPassengerObjective(CPed* owner, CVehicle* vehicle) : Objective(owner, kKind), m_pVehicle(vehicle) {}
    CVehiclePtr m_pVehicle;
};

class RooftopAttackerObjective : public Objective {
    AT_CLASS_ID(RooftopAttackerObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveRooftopAttacker;
    explicit RooftopAttackerObjective(CPed* owner) : Objective(owner, kKind) {}
};

class BikeBrawlObjective : public Objective {
    AT_CLASS_ID(BikeBrawlObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveBikeBrawl;
    explicit BikeBrawlObjective(CPed* owner) : Objective(owner, kKind) {}
};
