#pragma once
// Two tracks that keep an AI node running while its owner ped exists:
// "Idle" first clears the owner's intention so the ped stands still,
// "AIUpdate" only holds the node.
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class AIUpdateTrack : public Track {
    AT_CLASS_ID(AIUpdateTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    // Runs while the context has an owner ped.
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24, run time

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    CPed* OwnerPed() const;
};

class IdleTrack : public AIUpdateTrack {
    AT_CLASS_ID(IdleTrack, AIUpdateTrack)
public:
    bool Begin(ActionContext* context) override;

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
