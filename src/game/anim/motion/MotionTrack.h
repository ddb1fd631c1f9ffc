#pragma once
// The locomotion track of a ped: up to ten gait entries, each an animation
// for one direction of travel relative to the facing. Each update it plays
// the two entries around the direction of travel in its two slots, mixed by
// the angle between them, keeps their cycles in phase with each other and
// with the ped's master locomotion track, scales the play rate to the
// desired ground speed and raises the foot-down events.
#include <memory>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/motion/GaitMatch.h"
#include "game/anim/motion/PoolFixedSize.h"

class MotionPed;
struct AM_Hierarchy;

// One gait entry: the animation (by name), the direction at which it
// applies (radians clockwise from the facing, 0 to 2π) and its cycle
// markers (seconds into the animation).
struct AM_GaitEntry {
    ActionTreeName m_Name;
    float m_fAngle = 0.0f;
    GaitMarkers m_Markers;
};

// The copy of the locomotion parameters that created a motion track; the
// action-tree side derives its own, and the motion track owns it.
class AM_MotionLocomotion {
public:
    virtual ~AM_MotionLocomotion() = default;
    virtual AM_MotionLocomotion* CloneLocomotion() const = 0;
};

class AM_MotionTrack : public AM_AnimTrack {
public:
    static constexpr int kPoolSize = 240;
    static constexpr int kMaxEntries = 10;
    // Radians per second the move direction turns at most.
    static inline float s_AngularAccel = 300.0f;
    // Speed factor on the intention's speed when no desired speed is known.
    static inline float s_TestVelocity = 3.0f;
    // Whether the master scales its rate to the desired speed.
    static inline bool s_speedControl = true;
    // The stat that scales animation rates (percent).
    static constexpr int kRateStat = 20;

    AM_MotionTrack();
    ~AM_MotionTrack() override;
    AM_MotionTrack(const AM_MotionTrack&) = delete;
    AM_MotionTrack& operator=(const AM_MotionTrack&) = delete;

    // The pool, made once (the manager's Init calls it).
    static void Init();
    // A new track from the pool (from the heap when all are taken); null
    // only when memory runs out.
    static AM_MotionTrack* Create();
    // Tracks taken from the pool's buffer now.
    static int InUse();
    static bool IsPoolItem(const AM_MotionTrack* track);

    static short GetAM_MotionTrack();
    bool IsType(short id) const override { return id == GetAM_MotionTrack() || AM_AnimTrack::IsType(id); }
    // Whether track is a motion track (null is not).
    static bool Is(const AM_AnimTrack* track) { return track != nullptr && track->IsType(GetAM_MotionTrack()); }
    // Destroys the track and gives its memory back.
    void Free() override;
    AM_AnimTrack* Clone() const override;
    bool Update(float step) override;
    bool UpdatePose(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn) override;
    // A fading motion track always advances.
    bool BlendOutUpdate() override { return true; }

    // The master locomotion track of a layer: its current track while it
    // is a motion track and no motion track fades beneath it, or it has
    // blended in at least half; else the motion track heading the layer's
    // blend-out stack; null when neither is one.
    static AM_MotionTrack* GetMasterLoco(const AM_RenObj* object, int layer);
    // Ground speed of an animation: the horizontal travel of joint 1 from
    // its first to its last key frame over the length; 0 for no length.
    static float GetAnimSpeed(const AM_Animation* animation, const AM_Hierarchy* hierarchy);

    // The cycle time tracks that follow this one use: slot 0's time now.
    void SetCurrentCycleTime() { m_fCycleTime = m_aTrackers[0].m_fTime; }
    void SetCycleTime(float time) { m_fCycleTime = time; }
    float GetCycleTime() const { return m_fCycleTime; }
    // A phase (0 at the right foot down, 0.5 at the left) to jump to at the
    // next update; negative for none.
    void RequestPhase(float phase) { m_fRequestedPhase = phase; }

    void SetOwner(MotionPed* owner) { m_pOwner = owner; }
    MotionPed* GetOwner() const { return m_pOwner; }
    // Takes ownership of the copy (the previous one is deleted).
    void SetLocomotion(AM_MotionLocomotion* copy) { m_pLocomotion.reset(copy); }
    AM_MotionLocomotion* GetLocomotion() const { return m_pLocomotion.get(); }
    // Entries are speed bands (their angle the band's lower speed bound),
    // chosen by the desired speed; otherwise directions, chosen by the
    // direction of travel.
    void SetSpeedBands(bool on) { m_bSpeedBands = on; }
    bool HasSpeedBands() const { return m_bSpeedBands; }
    // A copy of entry into the first empty slot; false when all ten are
    // taken.
    bool AddGaitEntry(const AM_GaitEntry& entry);
    const AM_GaitEntry* GetGaitEntry(int i) const;
    // The entries in use (they fill from the first slot).
    int GetNumGaitEntries() const;
    // The entry slot 0 played at the last update; -1 before the first.
    int GetCurrentEntry() const { return m_nCurrentEntry; }
    bool HasStarted() const { return m_bStarted; }
    float GetLastPhase() const { return m_fLastPhase; }
    float GetMoveSpeed() const { return m_fMoveSpeed; }
    const CVector& GetMoveDirection() const { return m_vMoveDirection; }
    const CVector& GetFacing() const { return m_vFacing; }

    // The move direction turned towards the owner's intention at the
    // limited rate; the facing becomes the owner's forward.
    void calcMoveDirection(float dt);

private:
    void CopyFrom(const AM_MotionTrack& other);
    // The entry's animation in the hierarchy (animation 0 for a name it
    // lacks).
    static AM_Animation* EntryAnimation(AM_Hierarchy* hierarchy, const AM_GaitEntry& entry);

    MotionPed* m_pOwner = nullptr;
    std::unique_ptr<AM_MotionLocomotion> m_pLocomotion;
    int m_nCurrentEntry = -1;
    std::unique_ptr<AM_GaitEntry> m_apEntries[kMaxEntries];
    bool m_bStarted = false;
    bool m_bSpeedBands = false;
    float m_fLastPhase = -1.0f;
    float m_fCycleTime = 0.0f;
    float m_fRequestedPhase = -1.0f;
    float m_fMoveSpeed = 0.0f;
    CVector m_vMoveDirection{0.0f, 0.0f, 0.0f};
    CVector m_vFacing{0.0f, 0.0f, 0.0f};

    static PoolFixedSize m_Pool;
};
