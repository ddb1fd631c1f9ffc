#pragma once
// Small AI tracks of their own: running away from whatever frightened the
// ped (and telling the world once clear), an ambient ped answering the
// player's taunts and greeting the peds it notices, walking up to the
// player, and the one-shot tracks that move the player's physical state.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/ObjectiveTracks.h"
#include "game/world/References.h"

class CPed;

// The objective tracks' base serves these too: Reset keeps the node
// alive, Begin keeps the context.
using FleeGreetTrackBase = ObjectiveTrackBase;

class FleeTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(FleeTrack, FleeGreetTrackBase)
public:
    void Reset();
    // Picks what to flee from and marks the owner fleeing.
    bool Begin(ActionContext* context) override;
    // Runs while the owner can still get away; once clear it may raise the
    // flee-ended stimulus.
    bool Update(float dt) override;
    // The owner stops counting as fleeing.
    bool End() override;

    static constexpr int32_t kStimulusFleeEnded = 42;

    float m_fFleeDistance = 5.0f;     // 24
    float m_fFleeRange = 30.0f;       // 28
    int32_t m_bFleeFromTarget = 0;    // 32
    int32_t m_bRaiseStimulus = 1;     // 36
    CEntityPtr m_pFleeFrom;
    // The point fled from without an entity; with one, where it was last
    // seen.
    CVector m_vecFleeFrom;
    bool m_bFirstUpdate = false;
    static constexpr uint32_t kStoredSize = 68;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GreetTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(GreetTrack, FleeGreetTrackBase)
public:
    // Runs as long as its node: answers a taunt of the player aimed at the
    // owner, else greets the first close ped that qualifies.
    bool Update(float dt) override;

    static constexpr float kTooClose = 2.0f;
    static constexpr float kGreetRange = 4.0f;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TeacherTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(TeacherTrack, FleeGreetTrackBase)
public:
    // Walks to the player; ends on arrival or without a player.
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The four physical-state tracks act on the player's record in their first
// update and end.
class RefreshPlayerPhysicalStateTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(RefreshPlayerPhysicalStateTrack, FleeGreetTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ResetPlayerPhysicalStateTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(ResetPlayerPhysicalStateTrack, FleeGreetTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class DecrPlayerPhysicalStateTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(DecrPlayerPhysicalStateTrack, FleeGreetTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Two steps up, not one.
class IncrPlayerPhysicalStateTrack : public FleeGreetTrackBase {
    AT_CLASS_ID(IncrPlayerPhysicalStateTrack, FleeGreetTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
