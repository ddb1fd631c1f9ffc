#pragma once
// Motion blur of a moving model: each draw shows the model in its current
// pose and, before that, in the poses of the last few frames, each older
// one more transparent and pushed further along the movement. Whole
// skeleton poses (one matrix per animation-hierarchy node, or the one model
// matrix of a model without hierarchy) are kept in a ring of frames.
//
// The blur works on the game's entities, which this layer does not know:
// the game lends it, through ClumpMotionBlurHooks, what the pose of an
// entity is made of and how the entity is drawn.
#include <cstdint>

class CAnimHierarchy;
class CClump;
class CEntity;
class CFrame;
class CMatrix;

// What an entity's pose is made of, for one draw.
struct MotionBlurPose {
    // The skeleton; null for a model without hierarchy.
    CAnimHierarchy* hierarchy = nullptr;
    // Parent node of each node (-1 none), for skeletons whose nodes are kept
    // relative to their parent (peds); null for the others.
    const int8_t* parents = nullptr;
    int numParents = 0;
    // Whose alpha fades the ghosts; null: drawn without fading.
    CClump* clump = nullptr;
    // Without hierarchy: the matrix that places the model, and the frame to
    // mark for update after writing it (null when the matrix is a world
    // matrix read as it is).
    CMatrix* modelMatrix = nullptr;
    CFrame* dirtyFrame = nullptr;
};

struct ClumpMotionBlurHooks {
    // False when the entity has no scene-graph object.
    bool (*pose)(CEntity* entity, MotionBlurPose& out) = nullptr;
    // Draws the entity: its plain entity draw, or its own (virtual) draw.
    void (*render)(CEntity* entity, bool plainRender) = nullptr;
};
// Without hooks no entity has a pose and nothing is drawn.
void SetClumpMotionBlurHooks(const ClumpMotionBlurHooks& hooks);
const ClumpMotionBlurHooks& GetClumpMotionBlurHooks();

class CClumpMotionBlur {
public:
    static constexpr int kMaxBlurredNodes = 4;

    CClumpMotionBlur() = default;
    CClumpMotionBlur(const CClumpMotionBlur&) = delete;
    CClumpMotionBlur& operator=(const CClumpMotionBlur&) = delete;
    ~CClumpMotionBlur() { DeleteAllMemory(); }

    // Room for frames poses of the entity's skeleton, and (with a skeleton)
    // for min(blurred, 4) blurred nodes. Never shrinks.
    void AllocateMemory(CEntity* entity, int frames, int blurred);
    void DeleteAllMemory();
    // A skeleton grown since the frames were made (or a model that lost its
    // skeleton) gets new frames, all in the current pose.
    void VerifyHierarchyMemory(CEntity* entity);

    // Fades are percentages. At most blurred-node capacity node indices are
    // kept from blurredNodes.
    void StartMotionBlur(float spacing, float second, int frames, float startFadePercent, float endFadePercent,
                         int blurredCount, const int* blurredNodes);
    // The trail shrinks by one ghost per draw from now on.
    void StopMotionBlur() { m_step = -1; }
    void ResetFrames(CEntity* entity, int n);
    // The frames in use move one place older; the oldest becomes frame 0.
    void CycleFrames();
    // Draws the entity with its trail; the frames in use after the draw (0
    // once the trail is gone, -1 when the entity has no scene-graph object).
    int RenderClumpMotionBlur(CEntity* entity, bool plainRender);

    int GetFramesInUse() const { return m_framesInUse; }
    int GetMaxFrames() const { return m_maxFrames; }
    int GetFrameCapacity() const { return m_frameCapacity; }
    int GetNodesPerFrame() const { return m_nodesPerFrame; }
    int GetStep() const { return m_step; }
    int GetBlurredNodeCount() const { return m_blurredCount; }
    const int32_t* GetBlurredNodes() const { return m_pBlurredNodes; }
    float GetSpacing() const { return m_spacing; }
    float GetSecond() const { return m_second; }
    float GetStartFade() const { return m_startFade; }
    float GetEndFade() const { return m_endFade; }
    // Frame f, node n; null outside the frames made.
    const CMatrix* GetFrameNode(int f, int n) const;

private:
    void AllocateFrames(int nodes, int frames);
    void FreeFrames();
    void StoreFirstFrame(const MotionBlurPose& pose);
    void RenderFrames(CEntity* entity, const MotionBlurPose& pose, uint32_t alpha, bool plainRender);
    void RestoreClumpAfterMotionBlur(const MotionBlurPose& pose, uint32_t alpha);
    // Node i of the skeleton from a stored matrix, through its parent when
    // nodes are kept relative to it.
    void SetNodeFromStored(const MotionBlurPose& pose, int i, const CMatrix& stored);
    void SetModelMatrix(const MotionBlurPose& pose, const CMatrix& m);

    CMatrix** m_ppFrames = nullptr;
    int32_t m_nodesPerFrame = 0;
    int32_t m_frameCapacity = 0;
    int32_t m_framesInUse = 0;
    int32_t m_maxFrames = 0;
    int32_t m_step = 0;
    int32_t* m_pBlurredNodes = nullptr;
    int32_t m_blurredCapacity = 0;
    int32_t m_blurredCount = 0;
    float m_spacing = 0.0f;
    float m_second = 0.0f;
    float m_startFade = 0.0f;
    float m_endFade = 0.0f;
};
