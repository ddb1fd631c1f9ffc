#pragma once
// Plays one animation of the owner's hierarchy on a track layer of its render
// object for as long as the node plays it ("Animation"). The base of the
// other animation-playing tracks: the dialogue animation, the parametric
// tracks and the joint drivers.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;
struct AM_Hierarchy;
struct AM_RenObj;
class AM_AnimTrack;

class AnimationTrack : public Track {
    AT_CLASS_ID(AnimationTrack, Track)
public:
    enum PlayMode : int32_t { kOnceAndEnd = 0, kOnceAndHold = 1, kLoop = 2 };

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The render object to play on: the context ped's, else the context
    // prop's (left as it is when there is neither).
    virtual void initRenderObject();

    // The animation's index in the hierarchy, -1 when absent.
    static int GetAnimIDFromName(const ActionTreeName& name, const AM_Hierarchy* hierarchy);
    void Init();
    // The hierarchy's own default blend of the animation; -1 without a
    // render object or such an animation.
    float getAnimodsDefaultBlendValues();
    // Plays the ped's base animation (or animation 0 on another object)
    // instead of a missing one.
    void animNotFoundHandler(AM_AnimTrack* track);

    ActionTreeName m_AnimName;            // 24
    ActionTreeString m_WeightSetName;     // 28, layers above 0
    int32_t m_PlayMode = kOnceAndEnd;     // 32
    int32_t m_Layer = 0;                  // 36
    float m_fStartTime = 0.0f;            // 40
    float m_fEndTime = -1.0f;             // 44; negative or beyond the length: the end
    float m_fPlayRate = 1.0f;             // 48
    float m_fBlendIn = -1.0f;             // 52; 0 none, negative the manager's
    float m_fBlendOut = -1.0f;            // 56, layers above 0
    int32_t m_bForceAnimUpdate = 0;       // 60
    int32_t m_bMatchSpeed = 0;            // 64
    ActionContext* m_pContext = nullptr;  // 68, run time
    uint8_t m_bPlaying = 0;               // 72
    int32_t m_AnimId = -1;                // 76
    AM_RenObj* m_pRenderObject = nullptr; // 80
    uint8_t m_bSavedAlwaysAnimate = 0;    // 84
    float m_fEffectiveRate = 1.0f;        // 88

    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    CPed* OwnerPed() const;
    // The hierarchy of the render object played on; null without.
    const AM_Hierarchy* Hierarchy() const;
    // The owner ped's animation-speed stat as a factor, 1 without a ped.
    float StatScale() const;
    unsigned LayerIndex() const;
    // The current track of the layer on the render object; null without.
    AM_AnimTrack* LayerTrack() const;
    // The play rate scaled by the ped's animation-speed stat (and matched to
    // its speed when asked).
    float CurrentRate(bool matchSpeed) const;
    // Whether the time t has reached the end; lengthBound: an end time past
    // the animation's length counts as no end time.
    bool ReachedEnd(float t, float length, bool lengthBound) const;
    // One play step of Update with the given end rule.
    bool PlayStep(float dt, bool lengthBound);
};

// Plays an animation on a conversation participant in step with the
// current dialogue line ("DialogAnimation").
class DialogAnimationTrack : public AnimationTrack {
    AT_CLASS_ID(DialogAnimationTrack, AnimationTrack)
public:
    static constexpr int kOwnerSelector = 8;
    static constexpr int kGrappleSelector = 9;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    void initRenderObject() override;

    int32_t m_Participant = 0;       // 92: 8 the owner, 9 its grapple target, else a participant
    int32_t m_bDontWait = 0;         // 96
    int32_t m_bPrePlayAndHold = 1;   // 100
    uint8_t m_bStarted = 0;          // 104, run time

    static constexpr uint32_t kStoredSize = 108;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The ped the selector names for a context.
    static CPed* Participant(ActionContext* context, int selector);
    // Whether a dialogue line is waiting to begin speaking.
    static bool LineNotYetSpeaking();
};

// Drops a ped's reference to a streamed animation group
// ("AnimationGroupRelease").
class AnimationGroupReleaseTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    ActionTreeString m_GroupName;          // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
