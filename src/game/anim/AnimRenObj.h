#pragma once
// One animated instance of a model: the clump it draws, the clump's joint
// matrices, seven track layers each with a stack of replaced tracks still
// blending out, and the whole-pose edits that move its joints.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "base/containers/ListSL.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/RVList.h"

class CAnimHierarchy;
class CClump;
class CFrame;
struct AM_Event;
struct AM_Hierarchy;
struct AM_IKEffector;
struct AM_Model;
struct AM_RenObj;
struct AM_Socket;

// Visits joints of a hierarchy; true stops the walk.
class AM_RenObjHierarchyVisiter {
public:
    virtual ~AM_RenObjHierarchyVisiter() = default;
    virtual bool visit(int joint) = 0;
};

// Bit n of an array of 32-bit words.
struct CFlagsBase {
    static void SetFlagAsBitfield(uint32_t* words, int n, bool on) {
        const uint32_t bit = 1u << (n % 32);
        words[n / 32] = on ? words[n / 32] | bit : words[n / 32] & ~bit;
    }
    static bool GetFlagAsBitfield(const uint32_t* words, int n) { return (words[n / 32] >> (n % 32) & 1u) != 0; }
};

// A matrix, frame or animated object hung on a socket of an animated
// object (on its root frame when there is no socket).
struct AM_Attachment {
    // Receives the attached object's placement.
    CMatrix* m_pMatrix = nullptr;
    CFrame* m_pFrame = nullptr;
    // The attached object's own socket, and the wearer's it hangs on.
    const AM_Socket* m_pOwnSocket = nullptr;
    const AM_Socket* m_pSocket = nullptr;
    uint32_t m_nLink = 0;
    AM_RenObj* m_pObject = nullptr;

    // Whether the wearer's dirty-joint mask asks for it to be placed.
    bool NeedsUpdate(const uint32_t* mask) const;
};

struct AM_RenObj {
    static constexpr int kLayers = 7;
    static constexpr int kMaxJoints = 64;
    // A layer's stack holds at most this many minus one tracks.
    static constexpr int s_MaxBlendOutStack = 10;
    enum : uint32_t {
        // Without it the manager treats the object as off screen.
        kMayBlendOnScreen = 1u << 0,
        kAttached = 1u << 1,
        kRootFollowsJoint = 1u << 2,
        kKeepVisSphere = 1u << 4,
        kEnlargeVisSphere = 1u << 5,
        kPlacingAttachments = 1u << 6,
        kMatricesStale = 1u << 7,
        kUpdatedByParent = 1u << 9,
        kPreRendered = 1u << 8,
        kAnimatedThisFrame = 1u << 10,
        kHasInstance = 1u << 11,
        kWeighingBlendOut = 1u << 12,
        kMotionOnlyDone = 1u << 13,
    };
    using EventCallback = void (*)(const AM_Event* event, const struct AM_Animation* animation, void* user);
    using PostAnimCallback = void (*)(AM_RenObj* object, void* user);

    AM_RenObj();
    ~AM_RenObj();
    AM_RenObj(const AM_RenObj&) = delete;
    AM_RenObj& operator=(const AM_RenObj&) = delete;

    EventCallback m_pEventCallback = nullptr;
    PostAnimCallback m_pPostAnimCallback = nullptr;
    void* m_pUserData = nullptr;
    CFrame* m_pRootFrame = nullptr;
    CClump* m_pClump = nullptr;
    CAnimHierarchy* m_pAnimHierarchy = nullptr;
    AM_AnimTrack* m_apAnimTracks[kLayers] = {};
    ListSL<AM_AnimTrack> m_aBlendOutStacks[kLayers];
    uint32_t m_aManagerWords[2] = {};
    uint32_t m_aDirtyJoints[2] = {};
    AM_Model* m_pModel = nullptr;
    uint32_t m_nFlags = 0;
    AM_RenObj* m_pParent = nullptr;
    void* m_pListPosition = nullptr;
    CVector* m_pRootMotionOut = nullptr;
    CQuaternion* m_pRootTurnOut = nullptr;
    RV::List<AM_Attachment*> m_Attachments;
    RV::List<AM_IKEffector*> m_IKEffectors;
    // The tracks on layers (one per occupied layer).
    int m_nTracks = 0;
    // Each joint's parent (-1 for the first), from buildParentInfo.
    int8_t m_aParents[kMaxJoints] = {};
    // The accumulated pose the layers blend into (made with the model
    // instance, one frame per joint of the model's hierarchy).
    struct CAnimInterpolator* m_pInterpolator = nullptr;

    // The skeleton its model plays; null before the model instance.
    const AM_Hierarchy* GetHierarchy() const;
    // The joint's world matrix; null for a joint outside the skeleton.
    const CMatrix* GetJointMatrix(int joint) const;
    // The same, writable: only a clump hierarchy's matrices are.
    CMatrix* EditJointMatrix(int joint);
    int GetNumJoints() const;

    // Null for layer 7 or more and an empty layer.
    AM_AnimTrack* GetAnimTrack(unsigned int layer) const;
    AM_AnimTrack* GetAnimTrackDebug(unsigned int layer) const;
    // A new pooled track tagged with the layer; null for layer 7 or more or
    // when the pool is exhausted.
    AM_AnimTrack* GetAnimNewTrack(unsigned int layer) const;
    // Pushes copy (a clone of the current track when null) onto the layer's
    // blend-out stack, first freeing the weakest stacked track when full.
    void ShiftActiveTracks(unsigned int layer, AM_AnimTrack* copy);
    void ClearBlendStack(unsigned int layer);

    // The world matrices from the current pose, when they are stale.
    void buildMatrixStackHierarchy();
    void buildParentInfo();
    void SetAllDirty();
    bool AnyDirty() const { return (m_aDirtyJoints[0] | m_aDirtyJoints[1]) != 0; }
    bool IsDirty(int joint) const { return CFlagsBase::GetFlagAsBitfield(m_aDirtyJoints, joint); }

    // Whole-pose edits; with update, UpdatePostPreRender(step) follows (the
    // frame's step for a negative one).
    void AdjustPose(const CVector& offset, bool update, float step);
    // Turns and moves the skeleton rigidly so that joint matches m.
    void ConstrainPose(int joint, const CMatrix& m, bool update, float step);
    // Post-concatenates m onto the joint (and with children its subtree).
    void TransformJoint(int joint, const CMatrix& m, bool children, bool update, float step, int op);
    void VisitChildren(int joint, AM_RenObjHierarchyVisiter* visitor, bool selfToo);
    void UpdatePostPreRender(float step);
    // Gives every atomic of the clump its biggest sphere, centred on the
    // root joint (enlarged once by 1.5 when asked).
    void updatesVisSphere();

    // IK: every effector advanced, and one chain solved on the built joints.
    void UpdateIKEffectors(float step);
    void ProcessIKChain(AM_IKEffector* effector, float step);

    // Places the attachments whose socket joints moved (all of them until
    // the mask stays clear), re-animating attached objects.
    void UpdateAttachmentPositions(float step, int full);
    void UpdateAttachmentPosition(AM_RenObj* object, float step, int full);
    void UpdateAttachmentPosition(AM_Attachment* attachment, float step, int full);

private:
    void FinishEdit(bool update, float step);
    // The passes one UpdateAttachmentPositions runs at most, so that
    // attachments that keep dirtying their wearer cannot hang the frame.
    static constexpr int kMaxAttachmentPasses = 16;
};

// Adds its offset to every joint it visits.
class AdjustJointVisitor : public AM_RenObjHierarchyVisiter {
public:
    AdjustJointVisitor(AM_RenObj* object, const CVector& offset) : m_pObject(object), m_vOffset(offset) {}
    bool visit(int joint) override;

private:
    AM_RenObj* m_pObject;
    CVector m_vOffset;
};
