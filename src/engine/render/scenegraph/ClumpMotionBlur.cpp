/*
 * Draws an entity in its current pose and then again in stored older poses, faded and spread out
 * along its movement. RenderClumpMotionBlur drives a draw: it lengthens or shortens the trail by
 * m_step, rotates the ring, stores the current pose in frame 0 and draws ghosts from frame 1
 * upward. Ghosts are posed by overwriting the live skeleton or model matrix, so the pose and alpha
 * must be put back afterwards. AllocateMemory has to come before StartMotionBlur, which clamps its
 * requests to the room already made.
 */
#include "engine/render/scenegraph/ClumpMotionBlur.h"

#include <algorithm>

#include "base/Matrix.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"

namespace {

// Shared by every CClumpMotionBlur instance; both pointers are null until SetClumpMotionBlurHooks
// copies a set in.
ClumpMotionBlurHooks g_Hooks;

// Clears the pose before asking the hook, so the hook need fill in only what applies to its entity
// and nothing from an earlier pose shows through.
bool PoseOf(CEntity* entity, MotionBlurPose& pose) {
    pose = MotionBlurPose{};
    return g_Hooks.pose != nullptr && g_Hooks.pose(entity, pose);
}

void Draw(CEntity* entity, bool plainRender) {
    if (g_Hooks.render != nullptr) g_Hooks.render(entity, plainRender);
}

// The skeleton's node count when it has nodes to pose, else 0.
int SkeletonNodes(const MotionBlurPose& pose) {
    const CAnimHierarchy* h = pose.hierarchy;
    // A hierarchy without matrices counts as no skeleton, which sends callers down the single
    // model matrix path.
    return h != nullptr && h->GetNumNodes() > 0 && h->GetMatrices() != nullptr ? h->GetNumNodes() : 0;
}

// The parent of node i when nodes are kept relative to it, else -1.
int ParentOf(const MotionBlurPose& pose, int i, int nodes) {
    if (pose.parents == nullptr || i < 0 || i >= pose.numParents) return -1;
    const int p = pose.parents[i];
    // An index outside the skeleton, or a node naming itself, is treated as having no parent; its
    // matrix is then stored and restored as it stands.
    return p >= 0 && p < nodes && p != i ? p : -1;
}

void SetAlpha(const MotionBlurPose& pose, int alpha) {
    // A start fade above 100 percent can push the value past 255, and a negative one would wrap in
    // the unsigned field, hence the clamp.
    if (pose.clump != nullptr) pose.clump->m_alpha = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

}  // namespace

void SetClumpMotionBlurHooks(const ClumpMotionBlurHooks& hooks) { g_Hooks = hooks; }
const ClumpMotionBlurHooks& GetClumpMotionBlurHooks() { return g_Hooks; }

// Expects that no frames are held: m_ppFrames is overwritten, so callers run FreeFrames first.
void CClumpMotionBlur::AllocateFrames(int nodes, int frames) {
    m_ppFrames = new CMatrix*[static_cast<size_t>(frames)]();
    for (int f = 0; f < frames; ++f) m_ppFrames[f] = new CMatrix[static_cast<size_t>(nodes)];
    m_nodesPerFrame = nodes;
    m_frameCapacity = frames;
}

void CClumpMotionBlur::FreeFrames() {
    for (int f = 0; f < m_frameCapacity && m_ppFrames != nullptr; ++f) delete[] m_ppFrames[f];
    delete[] m_ppFrames;
    m_ppFrames = nullptr;
    m_frameCapacity = 0;
    m_nodesPerFrame = 0;
}

// Node count is 1 without a skeleton, the single slot holding the model matrix. A request no
// larger than the present capacity leaves the frames alone even if the node count differs;
// VerifyHierarchyMemory looks at that on the next draw.
void CClumpMotionBlur::AllocateMemory(CEntity* entity, int frames, int blurred) {
    MotionBlurPose pose;
    PoseOf(entity, pose);
    const int skeleton = SkeletonNodes(pose);
    const int nodes = skeleton > 0 ? skeleton : 1;
    if (m_frameCapacity < frames) {
        if (m_ppFrames != nullptr && nodes != m_nodesPerFrame) {
            // Frames of another size cannot be kept beside the new ones.
            FreeFrames();
            AllocateFrames(nodes, frames);
        } else {
            CMatrix** grown = new CMatrix*[static_cast<size_t>(frames)]();
            // The old frames move over by pointer, so stored poses survive the growth. On the
            // first call the capacity is 0 and this copies nothing.
            for (int f = 0; f < m_frameCapacity; ++f) grown[f] = m_ppFrames[f];
            for (int f = m_frameCapacity; f < frames; ++f) grown[f] = new CMatrix[static_cast<size_t>(nodes)];
            delete[] m_ppFrames;
            m_ppFrames = grown;
            m_nodesPerFrame = nodes;
            m_frameCapacity = frames;
        }
    }
    // Made once and not resized by later calls. A request for 6 gives room for 4, a negative one
    // gives none.
    if (skeleton > 0 && m_pBlurredNodes == nullptr) {
        m_blurredCapacity = std::clamp(blurred, 0, kMaxBlurredNodes);
        if (m_blurredCapacity > 0) m_pBlurredNodes = new int32_t[static_cast<size_t>(m_blurredCapacity)]();
    }
}

void CClumpMotionBlur::DeleteAllMemory() {
    FreeFrames();
    delete[] m_pBlurredNodes;
    m_pBlurredNodes = nullptr;
    m_blurredCapacity = 0;
    m_blurredCount = 0;
    m_framesInUse = 0;
    // With a maximum of 0, RenderClumpMotionBlur draws the entity without a trail until memory is
    // allocated and StartMotionBlur is called again.
    m_maxFrames = 0;
}

// The blurred nodes are indices into the skeleton, not sized by it, so they
// are kept across the reallocation.
void CClumpMotionBlur::VerifyHierarchyMemory(CEntity* entity) {
    if (m_frameCapacity == 0) return;
    MotionBlurPose pose;
    if (!PoseOf(entity, pose)) return;
    const int skeleton = SkeletonNodes(pose);
    // A smaller skeleton keeps its oversized frames: 20 nodes fit in frames made for 32, and the
    // loops stop at the lower of the two counts.
    const bool grown = skeleton > m_nodesPerFrame;
    const bool lost = skeleton == 0 && m_nodesPerFrame > 1;
    if (!grown && !lost) return;
    const int frames = m_frameCapacity;
    FreeFrames();
    AllocateFrames(skeleton > 0 ? skeleton : 1, frames);
    // The new frames hold no pose yet, and a trail in progress would draw from them in this same
    // call.
    ResetFrames(entity, frames);
}

void CClumpMotionBlur::StartMotionBlur(float spacing, float second, int frames, float startFadePercent,
                                       float endFadePercent, int blurredCount, const int* blurredNodes) {
    m_step = 1;
    m_spacing = spacing;
    m_second = second;
    m_startFade = startFadePercent * 0.01f;
    m_endFade = endFadePercent * 0.01f;
    const int wanted = std::max(frames, 1);
    // The trail cannot be longer than the frames allocated: with a capacity of 8, a request for 12
    // gives 8 and a request for 0 gives 1. Without any allocation the maximum is 0 and no trail
    // appears.
    m_maxFrames = wanted <= m_frameCapacity ? wanted : m_frameCapacity;
    // Drops any trail still running; the new one grows by one frame per draw.
    m_framesInUse = 0;
    m_blurredCount = blurredNodes != nullptr ? std::clamp(blurredCount, 0, m_blurredCapacity) : 0;
    for (int k = 0; k < m_blurredCount; ++k) m_pBlurredNodes[k] = blurredNodes[k];
}

// Writes the live pose into frame 0. Nodes with a parent are stored relative to it, so when a
// ghost's parentless nodes are shifted the rest of the body follows.
void CClumpMotionBlur::StoreFirstFrame(const MotionBlurPose& pose) {
    if (m_ppFrames == nullptr || m_frameCapacity == 0) return;
    CMatrix* frame = m_ppFrames[0];
    const int skeleton = std::min(SkeletonNodes(pose), static_cast<int>(m_nodesPerFrame));
    if (skeleton > 0) {
        const CMatrix* nodes = pose.hierarchy->GetMatrices();
        for (int i = 0; i < skeleton; ++i) {
            const int p = ParentOf(pose, i, skeleton);
            if (p < 0) {
                frame[i] = nodes[i];
                continue;
            }
            CMatrix inverse;
            if (!inverse.FullInvert(&nodes[p])) inverse = Invert(nodes[p]);
            // Undoes the parent's matrix, leaving the node's offset from it; SetNodeFromStored
            // multiplies the parent back in.
            frame[i] = inverse * nodes[i];
        }
    } else if (pose.modelMatrix != nullptr) {
        frame[0] = *pose.modelMatrix;
    }
}

void CClumpMotionBlur::ResetFrames(CEntity* entity, int n) {
    MotionBlurPose pose;
    if (!PoseOf(entity, pose) || m_ppFrames == nullptr) return;
    n = std::min(n, static_cast<int>(m_frameCapacity));
    for (int f = 0; f < n; ++f) {
        StoreFirstFrame(pose);
        // Frame 0 has just been filled with the current pose, so copying it gives the other frames
        // that pose too.
        if (f > 0) std::copy(m_ppFrames[0], m_ppFrames[0] + m_nodesPerFrame, m_ppFrames[f]);
    }
}

void CClumpMotionBlur::CycleFrames() {
    if (m_ppFrames == nullptr || m_framesInUse < 2) return;
    // Moves frame pointers, not matrices. Four frames A B C D become D A B C; D, the oldest, is
    // then overwritten by StoreFirstFrame.
    std::rotate(m_ppFrames, m_ppFrames + m_framesInUse - 1, m_ppFrames + m_framesInUse);
}

const CMatrix* CClumpMotionBlur::GetFrameNode(int f, int n) const {
    if (m_ppFrames == nullptr || f < 0 || f >= m_frameCapacity || n < 0 || n >= m_nodesPerFrame) return nullptr;
    return &m_ppFrames[f][n];
}

// The parent is read from the live skeleton, so it must already hold the pose being built; callers
// go through the nodes in rising order for this.
void CClumpMotionBlur::SetNodeFromStored(const MotionBlurPose& pose, int i, const CMatrix& stored) {
    CMatrix* nodes = pose.hierarchy->GetMatrices();
    const int p = ParentOf(pose, i, SkeletonNodes(pose));
    nodes[i] = p >= 0 ? nodes[p] * stored : stored;
    nodes[i].Update();
}

void CClumpMotionBlur::SetModelMatrix(const MotionBlurPose& pose, const CMatrix& m) {
    if (pose.modelMatrix == nullptr) return;
    *pose.modelMatrix = m;
    pose.modelMatrix->Update();
    // Marks the frame's tree dirty so that the next GetLTM rebuilds the world matrices; otherwise
    // the ghost would be drawn at the previous place.
    if (pose.dirtyFrame != nullptr) pose.dirtyFrame->UpdateElements();
}

void CClumpMotionBlur::RenderFrames(CEntity* entity, const MotionBlurPose& pose, uint32_t alpha, bool plainRender) {
    const int a = static_cast<int>(alpha);
    const int a1 = static_cast<int>(static_cast<float>(a) * m_endFade);
    const int a0 = static_cast<int>(static_cast<float>(a) * m_startFade);
    // Alpha 255 with fades of 100 and 0 percent and 4 frames in use gives a step of 255 / 5 = 51,
    // so the three ghosts get 204, 153 and 102.
    const int step = (a0 - a1) / (m_framesInUse + 1);
    // The current position of node 0, or of the model matrix, is the point from which the ghosts
    // are spread.
    const CVector reference = m_ppFrames[0][0].GetPosition();
    const int skeleton = std::min(SkeletonNodes(pose), static_cast<int>(m_nodesPerFrame));
    const CAnimNodeInfo* info = skeleton > 0 ? pose.hierarchy->GetNodeInfo() : nullptr;
    int ghostAlpha = a0;
    for (int j = 1; j < m_framesInUse; ++j) {
        ghostAlpha -= step;
        SetAlpha(pose, ghostAlpha);
        const CMatrix* frame = m_ppFrames[j];
        auto spaced = [&](const CMatrix& stored) {
            CMatrix m = stored;
            CVector& pos = m.GetPosition();
            if (pos.x != reference.x || pos.y != reference.y || pos.z != reference.z) {
                const float scale = static_cast<float>(j) * m_spacing;
                // Ghost j lies j * m_spacing times its stored distance away. With the reference at
                // x = 10, a stored x of 8, j = 2 and a spacing of 1.5, the scale is 3 and the
                // ghost lands at x = 4.
                pos = reference + (pos - reference) * scale;
            }
            return m;
        };
        if (skeleton > 0) {
            CMatrix* nodes = pose.hierarchy->GetMatrices();
            for (int i = 0; i < skeleton; ++i) {
                if (ParentOf(pose, i, skeleton) >= 0) {
                    SetNodeFromStored(pose, i, frame[i]);
                } else {
                    nodes[i] = spaced(frame[i]);
                    nodes[i].Update();
                }
            }
            if (m_blurredCount > 0) {
                // Only the subtrees below the blurred nodes keep the older
                // pose; a popping node closes one level before it is judged.
                int depth = 0;
                // With node 2 blurred and node 4 popping without a push, nodes 2 and 3 keep the
                // older pose while 0, 1, 4 and 5 return to the current one. This needs the whole
                // older pose in place first, hence the second pass.
                for (int i = 0; i < skeleton; ++i) {
                    if (std::find(m_pBlurredNodes, m_pBlurredNodes + m_blurredCount, i) !=
                        m_pBlurredNodes + m_blurredCount) {
                        ++depth;
                    }
                    const int32_t flags = info != nullptr ? info[i].m_nFlags : 0;
                    if (depth > 0 && (flags & ANIMNODE_POP) != 0 && (flags & ANIMNODE_PUSH) == 0) --depth;
                    if (depth <= 0) SetNodeFromStored(pose, i, m_ppFrames[0][i]);
                }
            }
        } else {
            SetModelMatrix(pose, spaced(frame[0]));
        }
        Draw(entity, plainRender);
    }
}

void CClumpMotionBlur::RestoreClumpAfterMotionBlur(const MotionBlurPose& pose, uint32_t alpha) {
    if (pose.clump != nullptr) pose.clump->m_alpha = alpha;
    const int skeleton = std::min(SkeletonNodes(pose), static_cast<int>(m_nodesPerFrame));
    if (skeleton > 0) {
        for (int i = 0; i < skeleton; ++i) SetNodeFromStored(pose, i, m_ppFrames[0][i]);
    } else {
        SetModelMatrix(pose, m_ppFrames[0][0]);
    }
}

int CClumpMotionBlur::RenderClumpMotionBlur(CEntity* entity, bool plainRender) {
    MotionBlurPose pose;
    if (!PoseOf(entity, pose)) return -1;
    // The full alpha is kept here because both the draw below and the ghosts change the clump's
    // value.
    const uint32_t alpha = pose.clump != nullptr ? pose.clump->m_alpha : 255u;
    // Skipped at 0, where the unsigned subtraction would wrap.
    if (pose.clump != nullptr && alpha > 0) pose.clump->m_alpha = alpha - 1;
    Draw(entity, plainRender);
    VerifyHierarchyMemory(entity);
    // With a maximum of 3, successive draws use 1, 2, 3, 3 frames; after StopMotionBlur they use
    // 2, 1, 0. The number of ghosts is one less, since frame 0 is the current pose.
    m_framesInUse = std::min(m_framesInUse + m_step, static_cast<int32_t>(m_maxFrames));
    // Nothing to pose (no skeleton and no model matrix) ends the trail too.
    if (m_framesInUse <= 0 || m_ppFrames == nullptr ||
        (SkeletonNodes(pose) == 0 && pose.modelMatrix == nullptr)) {
        m_framesInUse = std::max(m_framesInUse, 0);
        if (pose.clump != nullptr) pose.clump->m_alpha = alpha;
        return m_framesInUse <= 0 ? 0 : m_framesInUse;
    }
    // Rotation must come before storing: it brings the oldest frame to slot 0 for reuse, while
    // storing first would overwrite the newest of the kept poses.
    CycleFrames();
    StoreFirstFrame(pose);
    RenderFrames(entity, pose, alpha, plainRender);
    RestoreClumpAfterMotionBlur(pose, alpha);
    return m_framesInUse;
}
