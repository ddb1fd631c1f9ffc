#pragma once
// Tracks that play a node on a ped's action controller, and the door camera
// track that executes the camera node of the door the ped works.
#include "engine/actiontree/registry/NodeReferenceTrack.h"
#include "engine/actiontree/tracks/ExecuteTrack.h"

// "Play": matches the referred node against the owner ped's own context and
// plays the answer on the ped's action controller (or adds its tracks).
class PlayTrack : public NodeReferenceTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float dt) override;

    int32_t m_bUnique = 1;  // 40: add the node's tracks instead of playing it
    int32_t m_bRepeat = 1;  // 44: play again in every update
    ActionContext* m_pContext = nullptr;  // 48, run time

    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PlayOnTarget": plays the referred node on the ped the owner grapples.
class TargetPlayTrack : public NodeReferenceTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    int32_t m_bUnique = 0;        // 40
    int32_t m_bReceiverFlag = 1;  // 44: handed to the target's grapple-receiver setting
    ActionContext* m_pContext = nullptr;  // 48, run time

    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ExecuteDoor": executes the camera node of the door the owner ped
// targets, like "Execute".
class ExecuteDoorTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return m_Execution.Update(dt); }
    bool End() override {
        m_Execution.End();
        return true;
    }

    // Run time: 24 context, 28 executed node, 32 started, 33 has an end.
    NodeExecution m_Execution;

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
