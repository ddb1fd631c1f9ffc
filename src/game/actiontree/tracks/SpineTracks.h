#pragma once
// Tracks that steer a ped's spine control: what it turns towards, how it
// turns, and fading its turning out for a while.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class PedSpineControl;

// "SpineControlSetTarget": the spine turns towards one of the ped's targets
// (looked up once, or every frame) until the track ends.
class SpineControlSetTargetTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_TargetKind = 0;             // 24, CPed::TargetTypeEnum
    int32_t m_bFollow = 0;                // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SpineControlDisable": fades the spine's turning out along a half cosine
// over the fade time, and gives it back in full at the end.
class SpineControlDisableTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // The weight at `now` (game ms).
    float WeightAt(uint32_t now) const;
    float m_fFadeSeconds = 0.5f;          // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    uint32_t m_StartMs = 0;               // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SpineControl": one user of the spine control with its settings: the
// weights to use, whom to follow and how. Users are counted, so overlapping
// tracks keep the spine turning until the last has ended.
class SpineControlTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    ActionTreeName m_Butes;               // 24
    int32_t m_bFollowCamera = 0;          // 28
    int32_t m_bFollowFacing = 0;          // 32
    int32_t m_bLastJointTakesRest = 0;    // 36
    int32_t m_bFastReacquire = 0;         // 40
    int32_t m_nTargetBone = 0;            // 44
    ActionContext* m_pContext = nullptr;  // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    PedSpineControl* m_pSpine = nullptr;  // the control whose count was raised
};
