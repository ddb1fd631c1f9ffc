// Model instances: a render object bound to a loaded model (its clump or a
// clone of it, the clump's joint hierarchy and a pose to blend into), the
// list of such objects the frame update walks, the scratch poses, the
// release of models no object uses, and moving the groups' memory.
#include <cstring>
#include <new>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimModels.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/KeyFrameSchemes.h"

// The animated objects that hold a model instance, the scratch poses and
// where an incremental MoveMemory resumes.
struct RV_AnimationManager::Instances {
    RV::List<AM_RenObj*> objects{RV_AnimationManager::kRenderObjects};
    // Indexed directly by slot number. ScratchInterpolator accepts 1 to 5, so entry 0 stays null.
    CAnimInterpolator* scratch[6] = {};
    // The three together form a cursor to the next block to look at. Whenever an outer one
    // advances, the inner ones go back to 0.
    int curHierarchy = 0;
    unsigned int curGroup = 0;
    unsigned int curAnim = 0;
};

RV_AnimationManager::Instances& RV_AnimationManager::Insts() {
    if (m_pInstances == nullptr) m_pInstances = new Instances;
    return *m_pInstances;
}

namespace {

// Also the upper bound for the interpolator that CreateModelInstance gives an object.
constexpr int kScratchNodes = 64;
// The memory id clones of a model's clump are made under.
constexpr int kCloneMemId = 31;

RV_AnimationManager::Instances& I() { return RV_AnimationManager::gAnimationManager.Insts(); }

CAtomic* SetHierarchyForSkinAtomic(CAtomic* atomic, void* hierarchy) {
    // Atomics without a skin are left alone. The hierarchy comes in as void* because this is
    // called through ForAllAtomics.
    if (atomic->GetGeometry() != nullptr && atomic->GetGeometry()->GetSkin() != nullptr) {
        atomic->SetHierarchy(static_cast<CAnimHierarchy*>(hierarchy));
    }
    return atomic;
}

// The first loaded animation of the hierarchy, -1 when none is.
int FirstLoadedAnimation(const AM_Hierarchy* h) {
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        if (h->m_pAnimations[i].IsLoaded()) return static_cast<int>(i);
    }
    return -1;
}

// A copy of size bytes in a new block; null (the old block kept) when
// memory is short.
uint8_t* MovedBlock(const uint8_t* block, size_t size) {
    uint8_t* moved = new (std::nothrow) uint8_t[size];
    if (moved != nullptr) std::memcpy(moved, block, size);
    return moved;
}

// Moves the group's block as a whole, or one animation's own block, and
// re-points what lived in it; true when a block moved.
bool MoveGroupBlock(AM_Hierarchy* h, AM_AnimGroup& g, unsigned int group) {
    // The extra 4 bytes carry along the guard that LoadGroupMemory puts behind the data. If there
    // is no memory for the copy, nothing has changed yet and the group goes on using its old
    // block.
    uint8_t* moved = MovedBlock(g.m_pBlock, static_cast<size_t>(g.m_nSize) + 4);
    if (moved == nullptr) return false;
    const uint8_t* old = g.m_pBlock;
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        AM_Animation& a = h->m_pAnimations[i];
        if (a.m_nGroup != group || a.m_pData == nullptr) continue;
        // Each animation keeps its distance from the start of the block: data at old + 0x40 ends
        // up at moved + 0x40. The old block has to outlive this loop, as the distances are
        // measured from it.
        const auto at = reinterpret_cast<const uint8_t*>(a.m_pData) - old;
        a.m_pData = reinterpret_cast<CAnimAnimation*>(moved + at);
        // The frames follow the header directly, as in LoadAnim, so the offset is the same
        // wherever the block lies.
        a.m_pData->m_nFramesOffset = CAnimAnimation::kHeaderSize;
    }
    delete[] g.m_pBlock;
    g.m_pBlock = moved;
    return true;
}

bool MoveAnimationBlock(AM_Animation& a) {
    // Skips animations that failed to load and those whose data lives in a group's block.
    if (a.m_pOwnBlock == nullptr || a.m_pData == nullptr) return false;
    uint8_t* moved = MovedBlock(a.m_pOwnBlock, a.m_nDataSize);
    if (moved == nullptr) return false;
    delete[] a.m_pOwnBlock;
    a.m_pOwnBlock = moved;
    // An own block holds one animation and begins with it, so the block's address is also the
    // data's.
    a.m_pData = reinterpret_cast<CAnimAnimation*>(moved);
    a.m_pData->m_nFramesOffset = CAnimAnimation::kHeaderSize;
    return true;
}

}  // namespace

// Poses are made on first request and kept for later calls, so a slot is shared by everyone who
// asks for it and its contents last until the next user writes them.
CAnimInterpolator* RV_AnimationManager::ScratchInterpolator(int slot) {
    if (slot < 1 || slot > 5) return nullptr;
    // A reference, so that the pose created below is stored in the slot.
    CAnimInterpolator*& s = I().scratch[slot];
    if (s == nullptr) s = CAnimInterpolator::AnimInterpolatorCreate(kScratchNodes, static_cast<int>(sizeof(CAnimKeyFrame)));
    return s;
}

int RV_AnimationManager::RenderObjectCount() { return I().objects.Count(); }

// Refuses with 22 for a null argument, 9 for an object that already has a model and 15 when the
// list is full. A failed model load returns its own error, a failed clone 1. The object is not
// changed until all of these have passed.
int RV_AnimationManager::CreateModelInstance(AM_RenObj* object, int animIndex, AM_Model* model, bool shareClump,
                                             bool playFirst) {
    if (object == nullptr || model == nullptr) return 22;
    if (object->m_pModel != nullptr) return 9;
    if (I().objects.Count() >= kRenderObjects) return 15;
    AM_Model* loaded = model;
    int error = LoadModel(nullptr, 0, 0, &loaded);
    if (error != 0) return error;
    CClump* clump = model->m_pClump;
    // Sharing lets the object use the model's clump itself; otherwise it gets a clone of its own.
    // DestroyModelInstance later tells the two apart by comparing pointers.
    if (clump != nullptr && !shareClump) {
        gMainHeap.PushMemId(kCloneMemId);
        clump = clump->Clone();
        gMainHeap.PopMemId();
        if (clump == nullptr) return 1;
    }
    // Counted after the last early return, so a refused call leaves the count alone. CheckModel
    // takes it back when the instance is destroyed.
    ++model->m_nInstances;
    object->m_nFlags |= AM_RenObj::kHasInstance | AM_RenObj::kMayBlendOnScreen;
    object->m_pModel = model;
    object->m_nTracks = 0;
    object->m_aManagerWords[0] = 0;
    object->m_pClump = clump;
    object->m_pRootFrame = clump != nullptr ? clump->GetFrame() : nullptr;
    const AM_Hierarchy* h = model->m_pHierarchy;
    if (h != nullptr) {
        // An index out of range is not an error: it becomes -1, which is replaced below by the
        // first loaded animation. If none is loaded it stays -1 and nothing is played.
        if (animIndex < -1 || animIndex >= static_cast<int>(h->m_numAnimations)) animIndex = -1;
        object->m_pAnimHierarchy = GetQvlHierarchy(clump);
        // The skinned atomics must point to the hierarchy of this object's clump, which for a
        // clone is not the model's.
        if (clump != nullptr) clump->ForAllAtomics(SetHierarchyForSkinAtomic, object->m_pAnimHierarchy);
        object->buildParentInfo();
        if (animIndex == -1) animIndex = FirstLoadedAnimation(h);
        // A skeleton of 80 joints gets a pose of 64 nodes, one of 30 gets 30.
        const int nodes = h->m_numJoints > kScratchNodes ? kScratchNodes : h->m_numJoints;
        // An object that brings its own interpolator keeps it, but DestroyModelInstance destroys
        // it all the same.
        if (object->m_pInterpolator == nullptr) {
            object->m_pInterpolator =
                CAnimInterpolator::AnimInterpolatorCreate(nodes, static_cast<int>(sizeof(CAnimKeyFrame)));
        }
        // Comes after the hierarchy, parent table and interpolator are set on the object, so that
        // the animation starts on a complete instance.
        if (playFirst && animIndex >= 0) PlayAnimExclusive(object, animIndex, nullptr, 1, 1.0f, -1.0f);
    }
    object->m_Attachments.ShareMemoryPool(AttachmentPool());
    object->m_IKEffectors.ShareMemoryPool(EffectorPool());
    I().objects.PushBack(object);
    object->m_pListPosition = I().objects.Tail();
    return 0;
}

// Takes the instance apart in roughly the reverse order of its creation: tracks, attachments and
// effectors while the model is still bound, then the clump and pose, and the model's count last.
// Returns 22 for null and 30 when there is no instance.
int RV_AnimationManager::DestroyModelInstance(AM_RenObj* object, bool keepClump) {
    if (object == nullptr) return 22;
    if (object->m_pModel == nullptr || (object->m_nFlags & AM_RenObj::kHasInstance) == 0) return 30;
    for (unsigned int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
        if (object->m_apAnimTracks[layer] != nullptr) {
            RemoveAnimTrackFromRenObj(object, object->m_apAnimTracks[layer], 0.0f);
        }
        object->ClearBlendStack(layer);
    }
    // The front is taken anew each time because the removal shortens the list. A removal that
    // fails ends the loop, which would otherwise meet the same entry forever.
    while (AM_Attachment* a = object->m_Attachments.Front()) {
        if (RemoveAttachment(object, a) != 0) break;
    }
    while (AM_IKEffector* e = object->m_IKEffectors.Front()) {
        if (RemoveIKEffector(object, e) != 0) break;
    }
    // The lists give back their share of the pools after they have been emptied above.
    object->m_Attachments.ReleaseSharedMemory();
    object->m_IKEffectors.ReleaseSharedMemory();
    object->m_nFlags &= ~(AM_RenObj::kHasInstance | AM_RenObj::kMayBlendOnScreen);
    // The model's own clump is the model's to destroy, whatever the caller says.
    if (!keepClump && object->m_pClump != nullptr && object->m_pClump != object->m_pModel->m_pClump) {
        CClump::Destroy(object->m_pClump);
    }
    CAnimInterpolator::AnimInterpolatorDestroy(object->m_pInterpolator);
    object->m_pInterpolator = nullptr;
    object->m_pClump = nullptr;
    object->m_pRootFrame = nullptr;
    object->m_pAnimHierarchy = nullptr;
    // Kept in a local since the object's pointer is cleared before CheckModel, which may free the
    // model. The object then holds no pointer to it.
    AM_Model* model = object->m_pModel;
    object->m_pModel = nullptr;
    I().objects.Remove(object);
    object->m_pListPosition = nullptr;
    CheckModel(model);
    return 0;
}

// Gives up one use of the model and, with the last one gone, releases it. It lowers the count, so
// it is not a mere query: with two instances the first call leaves 1 and the model stays, the
// second reaches 0 and destroys the clump.
int RV_AnimationManager::CheckModel(AM_Model* model) {
    if (model == nullptr) return 22;
    if ((model->m_nFlags & AM_Model::kOutsideClump) != 0) return 0;
    if (model->m_nInstances > 0) --model->m_nInstances;
    // A cached model keeps its clump at a count of 0, ready for the next instance.
    if (model->m_nInstances > 0 || (model->m_nFlags & AM_Model::kCached) != 0) return 0;
    if (model->m_pClump != nullptr) CClump::Destroy(model->m_pClump);
    model->m_pClump = nullptr;
    // Read before the flag is cleared below. The hierarchy's reference is dropped only if the
    // clump was loaded, so a second call does not drop it twice.
    const bool wasLoaded = (model->m_nFlags & AM_Model::kClumpLoaded) != 0;
    model->m_nFlags &= ~AM_Model::kClumpLoaded;
    if (wasLoaded && model->m_pHierarchy != nullptr) {
        DecrementHierarchyRefCount(const_cast<AM_Hierarchy*>(model->m_pHierarchy));
    }
    // Has to be last: the model may be gone afterwards, and callers must not use the pointer
    // again.
    if ((model->m_nFlags & AM_Model::kRegistered) == 0) FreeActiveModel(model);
    return 0;
}

// These three flags describe the current frame, so they are cleared for every listed object once
// the frame is over.
void RV_AnimationManager::EndOfFrameUpdate() {
    MARROWFEN_TRACE("RV_AnimationManager::EndOfFrameUpdate");
    for (AM_RenObj* object : I().objects) {
        object->m_nFlags &= ~(AM_RenObj::kAnimatedThisFrame | AM_RenObj::kMotionOnlyDone | AM_RenObj::kPreRendered);
    }
}

// Copies the groups' memory into new blocks. A full run starts at the beginning and ends after one
// pass over the hierarchies; otherwise the cursor resumes where the last call stopped and about
// ten steps are done, a step being one moved block.
void RV_AnimationManager::MoveMemory(bool full) {
    RV_AnimationManager::Instances& in = I();
    // Skipped entries cost no step, but each return to the first hierarchy does. Thus the loop
    // ends even if nothing can be moved: ten such returns use up the ten steps.
    int steps = 0;
    const int hierarchies = RegisteredHierarchies();
    if (full) in.curHierarchy = 0, in.curGroup = 0, in.curAnim = 0;
    while (full || steps < 10) {
        if (in.curHierarchy >= hierarchies) {
            in.curHierarchy = 0;
            in.curGroup = in.curAnim = 0;
            if (full) return;
            // Back at the first hierarchy: one step.
            ++steps;
            if (hierarchies == 0) return;
            continue;
        }
        AM_Hierarchy* h = RegisteredHierarchyAt(in.curHierarchy);
        // Cached hierarchies are passed over as a whole, and the same branch moves on when the
        // last group is done.
        if (h == nullptr || (h->m_nFlags & AM_Hierarchy::kCached) != 0 || in.curGroup >= h->m_numGroups) {
            ++in.curHierarchy;
            in.curGroup = in.curAnim = 0;
            continue;
        }
        AM_AnimGroup& g = h->m_pGroups[in.curGroup];
        if (g.m_bHoldsMemory == 0) {
            ++in.curGroup;
            in.curAnim = 0;
            continue;
        }
        if (g.m_pBlock != nullptr) {
            // A whole group block is one step. If the copy found no memory it adds 0, yet the
            // cursor goes on, so the block gets its next chance in a later pass.
            steps += MoveGroupMemory(h, in.curGroup);
            ++in.curGroup;
            in.curAnim = 0;
            continue;
        }
        // This group has a block for each animation, so the cursor runs through all of the
        // hierarchy's animations and picks out those of the group.
        if (in.curAnim >= h->m_numAnimations) {
            ++in.curGroup;
            in.curAnim = 0;
            continue;
        }
        // Advanced before the move is tried, so that the next call resumes behind this animation
        // even if the loop stops here.
        AM_Animation& a = h->m_pAnimations[in.curAnim++];
        if (a.m_nGroup == in.curGroup && MoveAnimationBlock(a)) ++steps;
    }
}

// Returns the number of blocks moved: 0 or 1 for a shared block, up to the number of animations
// for separate ones. Pointers to the animations' data taken earlier are invalid afterwards.
int RV_AnimationManager::MoveGroupMemory(AM_Hierarchy* h, unsigned int group) {
    AM_AnimGroup* g = h != nullptr ? h->GetAnimGroup(group) : nullptr;
    if (g == nullptr || g->m_bHoldsMemory == 0) return 0;
    if (g->m_pBlock != nullptr) return MoveGroupBlock(h, *g, group) ? 1 : 0;
    int moved = 0;
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        if (h->m_pAnimations[i].m_nGroup == group && MoveAnimationBlock(h->m_pAnimations[i])) ++moved;
    }
    return moved;
}

void RV_AnimationManager::UpdateVisSphere(AM_RenObj* object, const CVector& centre, float radius) {
    MARROWFEN_TRACE("RV_AnimationManager::UpdateVisSphere", centre.z, radius);
    if (object == nullptr || object->m_pClump == nullptr) return;
    CVector sphere = centre;
    // The radius travels in w and must be set after the copy, which takes x, y and z alone.
    sphere.w = radius;
    object->m_pClump->ForAllAtomics(SetBiggestSphereCB, &sphere);
}

CAtomic* RV_AnimationManager::GetBiggestSphereCB(CAtomic* atomic, void* biggest) {
    // The argument points to the caller's atomic pointer, which must start as null. With equal
    // radii the first atomic found is kept.
    CAtomic*& best = *static_cast<CAtomic**>(biggest);
    if (best == nullptr || atomic->m_bsphere.w > best->m_bsphere.w) best = atomic;
    return atomic;
}

CAtomic* RV_AnimationManager::SetBiggestSphereCB(CAtomic* atomic, void* sphere) {
    const CVector& s = *static_cast<const CVector*>(sphere);
    atomic->SetBoundingSphere(s);
    // Native geometry holds a bounding sphere of its own, which has to be kept equal to the
    // atomic's.
    if (atomic->GetGeometry() != nullptr && atomic->GetGeometry()->GetNative() != nullptr) {
        CBoundingSphere b;
        b.center = CVector(s.x, s.y, s.z);
        b.radius = s.w;
        atomic->GetGeometry()->GetNative()->SetBoundingSphere(b);
    }
    CVector world(s.x, s.y, s.z);
    // The centre is carried into world space by the frame's matrix; without a frame it is used as
    // it is. The radius is not scaled.
    if (atomic->GetFrame() != nullptr) world = Multiply4x3(atomic->GetFrame()->GetLTM(), CVector(s.x, s.y, s.z));
    atomic->m_worldBsphere.x = world.x;
    atomic->m_worldBsphere.y = world.y;
    atomic->m_worldBsphere.z = world.z;
    atomic->m_worldBsphere.w = s.w;
    return atomic;
}

// For objects flagged kKeepVisSphere: takes the largest radius among the clump's atomics, centres
// it on a joint so that the sphere follows the animated body, and gives the result to all the
// atomics.
void AM_RenObj::updatesVisSphere() {
    if ((m_nFlags & kKeepVisSphere) == 0 || m_pClump == nullptr) return;
    CAtomic* biggest = nullptr;
    m_pClump->ForAllAtomics(RV_AnimationManager::GetBiggestSphereCB, &biggest);
    if (biggest == nullptr) return;
    CVector sphere = biggest->m_bsphere;
    sphere.w = biggest->m_bsphere.w;  // a copy takes x, y, z only
    // Joint 2 is the centre while a cutscene is processed and no mini one runs, joint 1 otherwise.
    // If the matrix is missing, the biggest atomic's own centre stays.
    const CMatrix* joint = GetJointMatrix(CCutsceneMgr::ms_cutsceneProcessing && !CCutsceneMgr::ms_MiniRunning ? 2 : 1);
    if (joint != nullptr) {
        sphere.x = joint->pos.x;
        sphere.y = joint->pos.y;
        sphere.z = joint->pos.z;
    }
    // The request is used up here: a radius of 2 becomes 3 once, and the flag must be set again
    // for another enlargement.
    if ((m_nFlags & kEnlargeVisSphere) != 0) {
        sphere.w *= 1.5f;
        m_nFlags &= ~kEnlargeVisSphere;
    }
    m_pClump->ForAllAtomics(RV_AnimationManager::SetBiggestSphereCB, &sphere);
}
