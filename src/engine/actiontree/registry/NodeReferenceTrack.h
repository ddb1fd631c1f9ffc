#pragma once
// Tracks that play or execute another node hold a reference to it, found by
// a text path relative to the node whose tracks are being played.
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class NodeReferenceTrack : public INodeReferenceTrack {
    AT_CLASS_ID(NodeReferenceTrack, INodeReferenceTrack)
public:
    // Resolves the path now and reports whether a node was found.
    bool IsActionNodeResolved() override;
    void ReleaseReference() override { m_Reference.ReleaseReference(); }
    void SetActionNodeParent(ActionNode* node) override { m_Reference.SetParent(node); }
    virtual void SetActionNode(ActionNode* node, bool adopt) { m_Reference.SetActionNode(node, -1, adopt); }

    // Stored at 24 as a reference object image: its path text is the word
    // at 32 (24 + the reference's type word, parent and path).
    ActionNodeReference m_Reference;

    static const StoredLayout s_StoredLayout;
};
