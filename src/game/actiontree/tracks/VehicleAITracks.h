#pragma once
// Non-player peds riding, chasing, fleeing and boarding vehicles: flee a
// pursuer along the road graph on a bike, steal a bike from its rider, ride
// alongside a victim and attack, follow a ped on a bike or on foot, stop a
// vehicle, and walk to a vehicle's free entry point.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPathNode;
class CPed;

// The common part: the context and the ped it drives.
class VehicleAITrack : public Track {
    AT_CLASS_ID(VehicleAITrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }

protected:
    CPed* OwnerPed() const;

public:
    ActionContext* m_pContext = nullptr;  // 24
};

// Rides away from the ped's focus along the road graph, node by node, the
// furthest neighbour from the ped each time, side-stepping a pursuer that
// comes head on and cutting across one riding alongside. Without a focus
// ped there is nothing to flee and the track ends.
class FleeOnRoadOnBikeTrack : public VehicleAITrack {
    AT_CLASS_ID(FleeOnRoadOnBikeTrack, VehicleAITrack)
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool DoMovement();

    uint8_t m_bCleared = 0;                 // 28
    CPathNode* m_pCurrentNode = nullptr;    // 32
    CPathNode* m_pPreviousNode = nullptr;   // 36
    // The point steered to on the previous frame: the direction tests read it.
    CVector m_vecLastTarget;
    bool m_bHasLastTarget = false;

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Makes for the side of the focus ped's bike to pull its rider off.
class StealBikeTrack : public VehicleAITrack {
    AT_CLASS_ID(StealBikeTrack, VehicleAITrack)
public:
    bool Update(float dt) override;

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Rides alongside the ped's target, ahead of where it is going, matching its
// heading and easing off close by.
class AttackOnBikeTrack : public VehicleAITrack {
    AT_CLASS_ID(AttackOnBikeTrack, VehicleAITrack)
public:
    bool Update(float dt) override;

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Rides after a ped (the ped's target, or its focus), matching its pace.
class FollowOnBikeTrack : public Track {
    AT_CLASS_ID(FollowOnBikeTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }

protected:
    // The followed ped and the top speed; false ends the track.
    bool Follow(CPed* ped, CPed* followed, float top);

public:
    float m_fUnused = 10.0f;         // 24
    float m_fNearDistance = 5.0f;    // 28
    float m_fTopSpeedFloor = 1.0f;   // 32: the target track's lower bound of the top speed
    ActionContext* m_pContext = nullptr;  // 36

    static constexpr uint32_t kStoredSize = 40;
};

class FollowTargetOnBikeTrack : public FollowOnBikeTrack {
    AT_CLASS_ID(FollowTargetOnBikeTrack, FollowOnBikeTrack)
public:
    // The ped's vehicle, if any, takes the autopilot's follow mission.
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class FollowFocusOnBikeTrack : public FollowOnBikeTrack {
    AT_CLASS_ID(FollowFocusOnBikeTrack, FollowOnBikeTrack)
public:
    bool Update(float dt) override;

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks after the focus ped, keeping a distance; a ped that has lost its
// focus follows its follow objective's entity, and with neither it idles.
class FollowFocusTrack : public Track {
    AT_CLASS_ID(FollowFocusTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float dt) override;

    float m_fFollowDistance = 2.0f;   // 24
    float m_fStandingExtra = 1.0f;    // 28: added while the ped stands
    ActionContext* m_pContext = nullptr;  // 32

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Brings the ped's vehicle to a stop; a stopped vehicle ends the track and
// with it a pending exit objective.
class HaltVehicleTrack : public VehicleAITrack {
    AT_CLASS_ID(HaltVehicleTrack, VehicleAITrack)
public:
    bool Update(float dt) override;

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks to the entry point of the first free seat of the vehicle the ped is
// to enter; a full car, or a bike, is approached at its centre.
class MoveToVehicleTrack : public VehicleAITrack {
    AT_CLASS_ID(MoveToVehicleTrack, VehicleAITrack)
public:
    bool Update(float dt) override;

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
