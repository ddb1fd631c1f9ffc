#pragma once
// "NISobject": runs the referred branch on a second controller whose context
// is pointed at the render object of a cutscene object found by its model
// name, so that the branch animates that object. Keeps its node alive while
// the branch plays.
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/registry/NodeReferenceTrack.h"

class NISobjectTrack : public NodeReferenceTrack {
    AT_CLASS_ID(NISobjectTrack, NodeReferenceTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionTreeString m_ObjectName;  // 40
    ActionContext m_Context;        // 44, run time
    ActionController m_Controller;  // run time

    // The own field and the console's context and controller images.
    static constexpr uint32_t kStoredSize = 180;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
