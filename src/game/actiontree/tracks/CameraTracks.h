#pragma once
// The tracks through which action trees steer the cameras: applying the
// pending change or a change of their own, the lock, a shot, a screen fade,
// a rotation limit, the follow camera's safe zone and start-point pullback,
// and a shake through the camera offset.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// "CameraSetDesiredActive": applies the camera manager's pending change.
class CameraSetDesiredActiveTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraSet": in the camera tree applies its change at once; in another
// tree, for the player or an owner-less context, requests it.
class SetCameraTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_Type = 1;                   // 24
    float m_fBlendSeconds = 0.0f;         // 28
    int32_t m_bReset = 1;                 // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraLock": a lock drops every ordinary change; clears the pending one.
class CameraLockTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bLock = 1;  // 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraShot": the active camera given the shot, then, when asked, reset.
class CameraShotTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeString m_Shot;              // 24
    int32_t m_bResetCamera = 0;           // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraFade": a screen fade out (to covered) or in, keeping its node alive
// while the fade runs.
class CameraFadeTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    int32_t m_bFadeOut = 1;               // 24
    float m_fSeconds = 0.5f;              // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraSetLimit": limits the camera's pitch and yaw around a direction
// (following the owner's vehicle while he is anchored to it).
class CameraSetLimitTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    float m_fPitchMin = -20.0f, m_fPitchMax = 20.0f;  // 24, 28, degrees
    float m_fYawMin = -45.0f, m_fYawMax = 45.0f;      // 32, 36
    float m_Direction[3] = {0.0f, 0.0f, 0.0f};        // 40
    int32_t m_bReversePropFacing = 0;                 // 52
    ActionContext* m_pContext = nullptr;              // 56, run time
    bool m_bFollowsVehicle = false;                   // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void Apply(const CVector& direction);
};

// "CameraSetSafeZone": for a while the follow camera keeps to a zone of
// directions around one fixed to its target.
class CameraSetSafeZoneTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fDuration = 1.0f;                        // 24, seconds
    float m_fDistance = 3.0f;                        // 28
    int32_t m_bMirror = 1;                           // 32
    float m_Direction[3] = {0.0f, 1.0f, 0.0f};       // 36, in the target's frame
    float m_fPitchRange = 30.0f, m_fYawRange = 45.0f;  // 48, 52, degrees
    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraSetStartPointPullback": the follow camera draws back from its
// start point and, on a round trip, returns.
class CameraSetStartPointPullbackTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fDuration = 1.0f;  // 24, seconds
    float m_fAmount = 0.5f;    // 28
    int32_t m_bRoundTrip = 1;  // 32
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraShake": a sine shake of the camera offset's position and rotation,
// ramped in and out. Owning the offset replaces its values and switches it
// off at the end; otherwise the shake adds to whatever another owner set.
class CameraShakeTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // The shake's strength this update, before the amplitudes.
    float Strength(uint32_t now);
    int32_t m_bOwnOffset = 1;                        // 24
    float m_fFrequency = 20.0f;                      // 28, Hz
    float m_fPhase = 0.0f;                           // 32, degrees
    float m_fRampIn = 0.1f, m_fRampOut = 0.3f;       // 36, 40, seconds
    float m_fVariation = 0.05f;                      // 44
    float m_fClip = 1.0f;                            // 48
    float m_Position[3] = {0.1f, 0.1f, 0.1f};        // 52
    float m_Rotation[3] = {5.0f, 5.0f, 5.0f};        // 64, degrees
    ActionContext* m_pContext = nullptr;             // 76, run time
    uint32_t m_StartMs = 0, m_RampStartMs = 0;       // 80, 84, run time
    bool m_bRampingIn = false;                       // 88, run time
    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "OffsetCameraMirror180": the player's over-the-shoulder camera swaps
// shoulders; the track runs while the swap is under way.
class OffsetCameraMirror180Track : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraFreeze": the script camera takes over, holding the camera where it
// is and looking where it looks; it stays so after the track.
class CameraFreezeTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_nUnused = 0;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_nUnused = 0;                // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The tracks that keep the node's parametric value on the first or the
// second of two values, read each update.
class ParametricReadTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bFirst = 1;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_bFirst = 1;                 // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static const StoredLayout s_StoredLayout;
};

// "HeadtrackGetParametric": the node's parametric value follows one of the
// ped's two head-tracking values (0.5 without a ped).
class HeadtrackGetParametricTrack : public ParametricReadTrack {
public:
    bool Update(float dt) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraGetParametric": while the player's over-the-shoulder camera is
// current, the node's parametric value follows one of its two values.
class CameraGetParametricTrack : public ParametricReadTrack {
public:
    bool Update(float dt) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
