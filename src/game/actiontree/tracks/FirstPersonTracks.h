#pragma once
// The weapon's tracks while the player aims it from his eyes.
// "UpdateFirstPerson" keeps him facing the view, hands the weapon's
// placement to the first-person weapon drawing, shows a crosshair that tells
// whether something lies in the line of fire and tunes the pointer aiming.
// "RenderFirstPerson" draws the weapon and the close effects over the scene
// after a depth clear, with planes of its own.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/weapons/Weapon.h"

class CPed;
class CrosshairButes;

class RenderFirstPersonTrack : public Track, public WeaponCallbackTrack {
public:
    RenderFirstPersonTrack() { m_fTimeStart = -1.0f; }
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    void FPRender() override;
    // Whether a menu of the front end is up (the weapon is not drawn then);
    // installed by game/flow, which owns the front end's flags.
    static inline bool (*ms_pfnMenuShowing)() = nullptr;

    float m_fNear = 0.2f;                 // 24
    float m_fFar = 175.0f;                // 28
    float m_fFog = 6.0f;                  // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    bool m_bRegistered = false;           // run time, not stored

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class UpdateFirstPersonTrack : public Track {
public:
    static constexpr int kLensSocket = -2;
    static constexpr float kTargetHitPointLimit = 30000.0f;
    UpdateFirstPersonTrack() { m_fTimeStart = -1.0f; }
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // Something worth aiming at lies in the camera's line of fire.
    bool GetIsTargetInPath() const;

    float m_vOffset[3] = {0.0f, 0.0f, 0.0f};  // 24
    float m_fScale = 1.0f;                    // 36
    ActionTreeName m_Socket;                  // 40
    int32_t m_bStickAim = 1;                  // 44, input mode bit 1
    int32_t m_bPointerAim = 1;                // 48, input mode bit 0
    float m_fTurnSpeed = 5.0f;                // 52
    float m_fTurnAcceleration = 3.0f;         // 56
    float m_fTurnExponent = 0.0f;             // 60, not reset
    float m_fMagnitudeExponent = -1.0f;       // 64
    float m_fPitchFactor = 0.004f;            // 68
    float m_fOnTargetTurn = 0.4f;             // 72
    ActionTreeString m_TargetCrosshair;       // 76
    ActionTreeString m_FreeCrosshair;         // 80
    int32_t m_bLensMode = 0;                  // 84
    ActionContext* m_pContext = nullptr;      // 88, run time
    CPed* m_pOwner = nullptr;                 // 92, run time
    int32_t m_SocketIndex = -1;               // 96, run time
    int32_t m_WeaponModel = -1;               // 100, run time
    const CrosshairButes* m_pTargetButes = nullptr;  // 104, run time
    const CrosshairButes* m_pFreeButes = nullptr;    // 108, run time
    // Run time, not stored: Begin found the player aiming and took the
    // weapon from his hand.
    bool m_bDetached = false;

    static constexpr uint32_t kStoredSize = 112;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool Aiming() const;
    CWeapon* OwnerWeapon() const;
};
