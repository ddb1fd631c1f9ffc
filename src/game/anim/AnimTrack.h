#pragma once
// A playing entry of a track layer: up to two animations (trackers)
// cross-faded by a mix, faded in and out as a whole, with their play times
// and the events passed on the way. Tracks come from a fixed pool of 300.
#include <cstdint>

#include "base/Quaternion.h"
#include "base/Vector.h"
#include "base/containers/ListSL.h"
#include "game/anim/RVList.h"

struct AM_Animation;
struct AM_Event;
struct AM_RenObj;
struct AM_WeightSet;
struct CAnimInterpolator;

// One animation slot.
struct AM_AnimTracker {
    enum : uint32_t { kPlaying = 0x1, kLooping = 0x2, kStarted = 0x4, kManager = 0x8 };

    AM_Animation* m_pAnimation = nullptr;
    float m_fTime = 0.0f;
    float m_fPrevTime = 0.0f;
    float m_fRate = 1.0f;
    uint32_t m_nFlags = 0;

    AM_AnimTracker() = default;
    // A copy holds its own reference on the animation's group.
    AM_AnimTracker(const AM_AnimTracker& other);
    AM_AnimTracker& operator=(const AM_AnimTracker& other);
    ~AM_AnimTracker() = default;

    // References the new animation's group, then drops the old one's.
    void SetAnimation(AM_Animation* animation);
    void Clear();
    // Advances the time by step x rate; events passed are queued with the
    // manager when events is set.
    void Update(float step, bool events);
    void updateEvents();
};

// The link places the track in a layer's blend-out stack.
class AM_AnimTrack : public NodeSL {
public:
    static constexpr int kPoolSize = 300;

    AM_AnimTrack() = default;
    AM_AnimTrack(const AM_AnimTrack&) = delete;
    // Copies everything but the pool membership.
    AM_AnimTrack& operator=(const AM_AnimTrack& other);
    virtual ~AM_AnimTrack() = default;

    static short GetAM_AnimTrack();
    virtual bool IsType(short id) const { return id == GetAM_AnimTrack(); }
    // Back to the pool.
    virtual void Free();
    // A pooled copy; null (no copy made) when the pool is empty.
    virtual AM_AnimTrack* Clone() const;
    // Advances blending and the trackers; false once it has faded out.
    virtual bool Update(float step);
    // Slot 0's pose at its time into interp; its root motion is added to
    // motion (and a turning motion joint's turn written to turn). False when
    // no pose was made.
    virtual bool UpdatePose(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn);
    // Slot 0's root motion alone, set into motion; false for an empty slot.
    virtual bool UpdateMotionOnly(AM_RenObj* object, CVector& motion, CQuaternion& turn);
    virtual bool BlendOutUpdate() { return false; }

    // The pool, made once.
    static void Init();
    static void Shutdown();
    // The first free track, cleared; null when all 300 are in use.
    static AM_AnimTrack* Create();
    static int InUse();
    // Whether track is one the live pool handed out.
    static bool IsPooled(const AM_AnimTrack* track);

    void Clear();
    void SetBlendInTime(float t);
    float GetAnimBlendAmount(int slot) const { return slot == 0 ? 1.0f - m_fMix : m_fMix; }
    // -1 for a slot of 2 or more or an empty one.
    float GetAnimLength(int slot) const;
    float GetAnimTime(int slot) const;
    int GetAnimIndex(int slot) const;
    // Slot -1 is slot 0.
    AM_Animation* GetCurAnimation(int slot) const;
    // Starts animation index of the hierarchy in slot; false when the index
    // names no animation.
    bool playAnimBlend(struct AM_Hierarchy* hierarchy, int index, uint32_t flags, float mix, int slot, float rate,
                       float blendTime);

    bool updatePose1Tracker(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn,
                            int slot);
    // Both slots, the second blended over the first by the mix.
    bool updatePoseMultiTrackers(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn);

    // Root-motion helpers of a slot (m = its motion joint, P the pose in
    // interp).
    CVector getTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const;
    CVector getTranslationOnly(const AM_RenObj* object, int slot) const;
    CVector getTransMotionDelta(const AM_RenObj* object, const CVector& current, int slot) const;
    void getRotationTranslation(const AM_RenObj* object, CAnimInterpolator* interp, CQuaternion& turn,
                                CVector& motion, int slot) const;
    void extractTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const;
    void extractRotationTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const;

    AM_WeightSet* m_pWeightSet = nullptr;
    float m_fBlendAmount = 1.0f;
    float m_fBlendTimer = 0.0f;
    float m_fBlendTime = 0.0f;
    AM_AnimTracker m_aTrackers[2];
    float m_fMix = 0.0f;
    int m_nLayer = 0;
};
