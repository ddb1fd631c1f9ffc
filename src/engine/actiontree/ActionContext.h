#pragma once
// What conditions and tracks see of their owner while a node is matched or
// played: the owner and its records, the random values a node's conditions
// share, the node under test, the parametric value, and the root of the
// owner's tree with the virtual ids that shared trees are resolved under.
// Owners fill it; the engine keeps the random values, the opening branch
// and the virtual ids.
#include <cstdint>

#include "engine/actiontree/EntityRef.h"

class ActionController;
class ActionNode;
class AnimationCycleInfo;
class AM_MotionTrack;
struct AM_RenObj;
class CPed;
class CPropAnim;
class HitRecord;

class ActionContext {
public:
    ActionContext() = default;
    ActionContext(const ActionContext& o) { *this = o; }
    // Copies every field; the entity references register their own words.
    ActionContext& operator=(const ActionContext& o);
    ~ActionContext() = default;

    // Finds the trees the game's contexts refer to (null when not loaded).
    static void Init();

    // Sets the root of the owner's tree; a root makes its top-level tree the
    // current virtual id.
    void SetOpeningBranchRoot(ActionNode* root);
    // Matches the root against this context and plays the answer.
    void PlayOpeningBranch();
    // Selects a second virtual id; the stack holds two.
    void PushBranchID(int id);
    void DecRefRecursiveSearch() {
        if (m_RecursiveSearchCount > 0) --m_RecursiveSearchCount;
    }
    int32_t GetCurrentVirtualID() const { return m_VirtualIds[m_VirtualIdIndex & 1]; }

    ActionController* m_pController = nullptr;
    AM_RenObj* m_pRenderObject = nullptr;
    EntityRef<CPed> m_Ped;
    EntityRef<CPropAnim> m_PropAnim;
    HitRecord* m_pHitRecord = nullptr;
    AnimationCycleInfo* m_pCycleInfo = nullptr;
    // The locomotion node's motion track, and whether it went to the
    // animation manager (which then owns it).
    AM_MotionTrack* m_pMotionTrack = nullptr;
    bool m_bMotionTrackHanded = false;
    // Set while a conversation led by the owner runs.
    bool m_bLeadsConversation = false;
    // Shared by the weighted-random conditions of a node.
    float m_fWeightedRandom = 0.0f;
    // "SLOT1", "SLOT2", "SLOT3".
    float m_RandomSlots[3] = {0.0f, 0.0f, 0.0f};
    // The node whose condition list is being tested.
    ActionNode* m_pNodeUnderTest = nullptr;
    float* m_pParametricValue = nullptr;
    // Set while a weapon or prop has replaced the opening root.
    bool m_bRootOverridden = false;
    ActionNode* m_pOpeningRoot = nullptr;
    int32_t m_VirtualIdIndex = 0;  // 0 or 1
    int32_t m_VirtualIds[2] = {-1, 0};
    // Running spawn tracks that ask this context's controller to search
    // their controllers in its node queries.
    int32_t m_RecursiveSearchCount = 0;
    // For the context a spawn track runs: the context of the controller
    // that plays the spawn track.
    ActionContext* m_pSpawnerContext = nullptr;

    static ActionNode* m_HitTree;
    static ActionNode* m_WaterSwimmingTree;
    static ActionNode* m_NPCFacialTree;
    static ActionNode* m_WaterSwimmingAITree;
    static ActionNode* m_FallingTree;
    static const char* const s_StaticRandomSlotStrings[3];
};
