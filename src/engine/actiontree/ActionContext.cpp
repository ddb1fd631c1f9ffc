/*
 * Looks up the shared trees by path, copies contexts and starts an owner's opening branch. The
 * branch and the virtual ids work together: setting a root stores its priority as id 0 and selects
 * it, playing the branch selects id 0 again before matching, and a pushed id is current in
 * between.
 */
#include "engine/actiontree/ActionContext.h"

#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"

ActionNode* ActionContext::m_HitTree = nullptr;
ActionNode* ActionContext::m_WaterSwimmingTree = nullptr;
ActionNode* ActionContext::m_NPCFacialTree = nullptr;
ActionNode* ActionContext::m_WaterSwimmingAITree = nullptr;
ActionNode* ActionContext::m_FallingTree = nullptr;
const char* const ActionContext::s_StaticRandomSlotStrings[3] = {"SLOT1", "SLOT2", "SLOT3"};

void ActionContext::Init() {
    MARROWFEN_TRACE("ActionContext::Init");
    m_HitTree = ActionNode::Find("/Global/HitTree/Base/HitTreeBase", nullptr);
    m_WaterSwimmingTree = ActionNode::Find("/Global/Actions/Swimming/Base", nullptr);
    m_NPCFacialTree = ActionNode::Find("/Global/NPCFacial", nullptr);
    m_WaterSwimmingAITree = ActionNode::Find("/Global/AI/InLiquid/IsSwimming", nullptr);
    m_FallingTree = ActionNode::Find("/Global/Player/JumpActions/Jump/FallingOpps/FallingOppsBase", nullptr);
}

// The copy constructor delegates here, so a field left out of this list keeps its default in a
// copy. Raw pointers are copied as they are: both contexts then refer to the same objects.
ActionContext& ActionContext::operator=(const ActionContext& o) {
    if (this == &o) return *this;
    m_pController = o.m_pController;
    m_pRenderObject = o.m_pRenderObject;
    m_Ped = o.m_Ped;
    m_PropAnim = o.m_PropAnim;
    m_pHitRecord = o.m_pHitRecord;
    m_pCycleInfo = o.m_pCycleInfo;
    m_pMotionTrack = o.m_pMotionTrack;
    m_bMotionTrackHanded = o.m_bMotionTrackHanded;
    m_bLeadsConversation = o.m_bLeadsConversation;
    m_fWeightedRandom = o.m_fWeightedRandom;
    for (int i = 0; i < 3; ++i) m_RandomSlots[i] = o.m_RandomSlots[i];
    m_pNodeUnderTest = o.m_pNodeUnderTest;
    m_pParametricValue = o.m_pParametricValue;
    m_bRootOverridden = o.m_bRootOverridden;
    m_pOpeningRoot = o.m_pOpeningRoot;
    m_VirtualIdIndex = o.m_VirtualIdIndex;
    m_VirtualIds[0] = o.m_VirtualIds[0];
    m_VirtualIds[1] = o.m_VirtualIds[1];
    m_RecursiveSearchCount = o.m_RecursiveSearchCount;
    m_pSpawnerContext = o.m_pSpawnerContext;
    return *this;
}

// A null root removes the opening branch but leaves the virtual ids as they were.
void ActionContext::SetOpeningBranchRoot(ActionNode* root) {
    m_pOpeningRoot = root;
    if (root == nullptr) return;
    m_VirtualIdIndex = 0;
    m_VirtualIds[0] = root->GetRootPriority();
}

void ActionContext::PlayOpeningBranch() {
    if (m_pOpeningRoot == nullptr) return;
    m_VirtualIdIndex = 0;
    ActionNode* answer = m_pOpeningRoot->Match(this);
    // Matching answers playables; anything else is not played.
    if (answer && m_pController && answer->IsType(ActionNodePlayable::GetActionNodePlayable()))
        m_pController->Play(static_cast<ActionNodePlayable*>(answer));
}

// With an id already pushed, another is ignored: pushing 5 and then 7 leaves 5 current until the
// index returns to 0.
void ActionContext::PushBranchID(int id) {
    if (m_VirtualIdIndex != 0) return;
    m_VirtualIdIndex = 1;
    m_VirtualIds[1] = id;
}
