#pragma once
// "Spawn": runs the referred branch on a second controller with a copy of
// the owner's context, beside the node that owns the track.
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/registry/NodeReferenceTrack.h"

class SpawnTrack : public NodeReferenceTrack {
    AT_CLASS_ID(SpawnTrack, NodeReferenceTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_bUpdateAtBegin = 1;    // 40: update the spawned controller once at Begin
    int32_t m_bLoop = 0;             // 44: replay the branch whenever it ends
    int32_t m_bRecursiveSearch = 0;  // 48: the owner's node queries search this controller
    ActionContext m_Context;         // 52, run time
    ActionController m_Controller;   // run time

    // The own fields and the console's context and controller images.
    static constexpr uint32_t kStoredSize = 188;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
