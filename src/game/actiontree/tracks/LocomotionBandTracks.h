#pragma once
// The speed bands a locomotion node's motion track plays
// ("LocomotionAnimationNew"), and a synchronised locomotion animation on a
// motion track of its own ("AnimationLocoSync").
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class AM_MotionTrack;
struct AM_GaitEntry;

// One speed band of the current motion track: its animation, the lower
// bound of the speed values it serves and its four gait markers.
class LocomotionAnimationNewTrack : public Track {
public:
    void Reset();
    // Adds the band to the context's motion track and plays that track on
    // its layer, once.
    bool Begin(ActionContext* context) override;
    // Hands a pending cycle-time request to the motion track.
    bool Update(float dt) override;
    bool End() override { return true; }

    // The band as the motion track keeps it.
    AM_GaitEntry MakeBand() const;

    ActionTreeName m_Animation;           // 24
    float m_fLowerBound = 0.0f;           // 28
    float m_fGait[4] = {-1.0f, -1.0f, -1.0f, -1.0f};  // 32
    ActionContext* m_pContext = nullptr;  // 48, run time

    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AnimationLocoSyncTrack : public LocomotionAnimationNewTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    ActionTreeString m_WeightSet;          // 52
    int32_t m_Layer = 0;                   // 56
    float m_fBlendIn = -1.0f;              // 60
    float m_fBlendOut = -1.0f;             // 64
    AM_MotionTrack* m_pMotion = nullptr;   // 68, run time

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
