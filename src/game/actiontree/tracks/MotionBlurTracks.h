#pragma once
// Tracks that make a ped's movement look fast while their node plays: a
// ribbon trail between two points of the body ("MotionBlur"), and the ghost
// images of chosen parts of the body ("BodyMotionBlur"). Both act on a ped
// owner only.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class MotionBlurTrack : public Track {
public:
    void Reset();
    // Creates the trail.
    bool Begin(ActionContext* context) override;
    // Adds this update's point pair.
    bool Update(float dt) override;
    // The trail fades out.
    bool End() override;

    int32_t m_JointA = 24;                // 24
    int32_t m_JointB = 20;                // 28
    float m_fRed = 0.5f;                  // 32, 0 to 1
    float m_fGreen = 0.5f;                // 36
    float m_fBlue = 0.5f;                 // 40
    float m_fAlpha = 0.5f;                // 44
    float m_fTrailLength = 5.0f;          // 48
    float m_fTrailValue = 0.5f;           // 52
    int32_t m_bWorldSpace = 1;            // 56; 0: the trail follows the ped
    ActionTreeString m_SocketA;           // 60; empty: m_JointA
    ActionTreeString m_SocketB;           // 64
    ActionTreeString m_ReservedText[2];   // 68, 72
    ActionContext* m_pContext = nullptr;  // 76, run time
    int32_t m_Reserved[2] = {-1, -1};     // 80, 84, run time
    int32_t m_Trail = -1;                 // 88, run time

    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // A colour channel of 0 to 1 as its byte: 255 times it, truncated.
    static uint8_t ChannelByte(float channel);

private:
    CPed* OwnerPed() const;
    // A socket's position when the text names one, else the joint's; false
    // when neither can be found.
    bool Point(const ActionTreeString& socket, int joint, CVector* out) const;
};

class BodyMotionBlurTrack : public Track {
public:
    static constexpr int kNoJoint = 35;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    int32_t m_Joints[4] = {20, 28, 36, 36};  // 24
    int32_t m_Frames = 6;                   // 40
    float m_fSpacing = 0.05f;               // 44
    float m_fFadeA = 80.0f;                 // 48, percent
    float m_fFadeB = 0.0f;                  // 52, percent
    float m_fSecond = 0.0f;                 // 56
    ActionTreeString m_ReservedText[4];     // 60
    ActionContext* m_pContext = nullptr;    // 76, run time

    static constexpr uint32_t kStoredSize = 80;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // What Begin hands the ped: the fades ordered (start the larger), the
    // joints sorted and their count.
    struct Blur {
        float startFade = 0.0f, endFade = 0.0f;
        int joints[4] = {};
        int count = 0;
    };
    Blur Prepare() const;
};
