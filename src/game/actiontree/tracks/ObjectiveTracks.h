#pragma once
// The tracks between a ped's action tree and its objective queue. Some put
// a new objective into the queue (attack a ped, a vehicle or a prop, flee,
// the ball games, the slinger), some clear objectives, and some carry out
// the head objective every frame (move to its point, face its heading,
// attack the vehicle or prop it names, pass the ball). The creating tracks
// do nothing without the owner or the thing the objective needs; the
// executing tracks end without a head objective of their kind.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/vehicles/VehiclePath.h"

class CEntity;
class CPed;

// The base of the family: Reset keeps the node alive, Begin keeps the
// context. Not registered itself.
class ObjectiveTrackBase : public Track {
    AT_CLASS_ID(ObjectiveTrackBase, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    // The context's ped; null without one.
    CPed* Owner() const;

    ActionContext* m_pContext = nullptr;
};

class MoveObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(MoveObjectiveTrack, ObjectiveTrackBase)
public:
    // Walks to the head movement objective's point; a ped on a bike rides
    // there. A walk that finds no way removes the objective.
    bool Update(float dt) override;
    bool UpdateBikeRider(CPed* owner);

    CVehiclePath m_BikePath;
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class FaceObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(FaceObjectiveTrack, ObjectiveTrackBase)
public:
    // Turns to the head facing objective's heading; removes it once faced
    // unless it is an entity to keep facing.
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(AttackObjectiveTrack, ObjectiveTrackBase)
public:
    void Reset();
    bool Update(float dt) override;

    int32_t m_nUnused = 0;             // 24
    int32_t m_bAttackPlayer = 0;       // 28
    int32_t m_nPedFlag60 = 0;          // 32: copied into ped flag 60
    int32_t m_bAppend = 0;             // 36: append instead of jumping the queue
    int32_t m_bRuleByOwnerKind = 1;    // 40
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackVehicleObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(AttackVehicleObjectiveTrack, ObjectiveTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackPropObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(AttackPropObjectiveTrack, ObjectiveTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    // The prop's nearest point can be walked to from where the owner is.
    static bool CanReachProp(CPed* owner, CEntity* prop);

    // 24: no reachability test, and the objective ends with the ammunition.
    int32_t m_bRanged = 0;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class FleeObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(FleeObjectiveTrack, ObjectiveTrackBase)
public:
    void Reset();
    // Queues the flight at once; ends on its first update.
    bool Begin(ActionContext* context) override;

    int32_t m_bAppend = 0;              // 24
    int32_t m_bFromEvaluatedEntity = 0;  // 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ClearObjectivesTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(ClearObjectivesTrack, ObjectiveTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ClearCurrentObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(ClearCurrentObjectiveTrack, ObjectiveTrackBase)
public:
    // Does not keep its node alive.
    void Reset();
    bool Update(float dt) override;
    bool End() override { return true; }

    int32_t m_nKind = 0;  // 24: the objective kind removed
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SlingerObjectiveTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(SlingerObjectiveTrack, ObjectiveTrackBase)
public:
    void Reset();
    // A queued slinger objective takes the stored time-out; otherwise a new
    // one is appended.
    bool Begin(ActionContext* context) override;

    int32_t m_nParameter = -1;  // 24: time-out in ms, -1 none
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The three ball-game creators: the owner's target, as a ped, becomes the
// partner of a new objective appended with the stored time-out.
class BallObjectiveTrackBase : public ObjectiveTrackBase {
    AT_CLASS_ID(BallObjectiveTrackBase, ObjectiveTrackBase)
public:
    void Reset();
    int32_t m_nParameter = -1;  // 24: time-out in ms, -1 none
};

class ReceiveBallObjectiveTrack : public BallObjectiveTrackBase {
    AT_CLASS_ID(ReceiveBallObjectiveTrack, BallObjectiveTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PassBallObjectiveTrack : public BallObjectiveTrackBase {
    AT_CLASS_ID(PassBallObjectiveTrack, BallObjectiveTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PlayCatchObjectiveTrack : public BallObjectiveTrackBase {
    AT_CLASS_ID(PlayCatchObjectiveTrack, BallObjectiveTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackVehicleTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(AttackVehicleTrack, ObjectiveTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // Closes on the head objective's vehicle and faces it; ends past the
    // time limit or without the vehicle.
    bool Update(float dt) override;
    bool End() override;

    float m_fMinTime = 10.0f;     // 24
    float m_fMaxTime = 0.0f;      // 28
    ActionTreeString m_Unused;    // 32
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackPropTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(AttackPropTrack, ObjectiveTrackBase)
public:
    bool Begin(ActionContext* context) override;
    // Closes on the head break-prop objective's prop.
    bool Update(float dt) override;
    bool End() override;

    ActionTreeString m_Unused;  // 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PassBallTrack : public ObjectiveTrackBase {
    AT_CLASS_ID(PassBallTrack, ObjectiveTrackBase)
public:
    void Reset();
    // Charges the weapon request; the release follows after the stored
    // seconds.
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fReleaseSeconds = 0.5f;  // 24
    uint32_t m_nReleaseTime = 0;     // game ms
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
