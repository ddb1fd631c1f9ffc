#pragma once
// Tracks that run another node's tracks as part of the current node, and
// the track that names the node to follow.
#include "engine/actiontree/registry/NodeReferenceTrack.h"

class ActionNodePlayable;

// Adds a node's tracks to the current node of a context's controller and,
// when the adding track has an end time, ends them again with it.
class NodeExecution {
public:
    // Matches node against the context and adds the answer's tracks.
    void Begin(ActionContext* context, ActionNode* node, float timeEnd);
    // Begins the added tracks that are due in the first update; true while
    // the adding track should run on.
    bool Update(float dt);
    // Ends the added tracks that are running.
    void End();
    void Clear(ActionContext* context);

    ActionContext* m_pContext = nullptr;
    ActionNode* m_pExecuted = nullptr;
    bool m_bStarted = false;
    bool m_bHasEnd = false;
};

// "Execute": the referred node's tracks run under the current node, on its
// clock.
class ExecuteTrack : public NodeReferenceTrack {
    AT_CLASS_ID(ExecuteTrack, NodeReferenceTrack)
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return m_Execution.Update(dt); }
    bool End() override;

    // Run time: 40 context, 44 executed node, 48 started, 49 has an end.
    NodeExecution m_Execution;

    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Sequence": when it ends, the referred node follows the current one
// (priority 0, without ending the current node early).
class SequenceTrack : public NodeReferenceTrack {
    AT_CLASS_ID(SequenceTrack, NodeReferenceTrack)
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float) override { return true; }
    bool End() override;

    ActionContext* m_pContext = nullptr;  // 40, run time

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
