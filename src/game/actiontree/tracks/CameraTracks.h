#pragma once
// The tracks through which action trees steer the cameras: applying the
// pending change or a change of their own, the lock, a shot, a screen fade
// and a rotation limit.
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

// "CameraShot": the active camera reset, then given the shot.
class CameraShotTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeString m_Shot;  // 24
    static constexpr uint32_t kStoredSize = 28;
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
