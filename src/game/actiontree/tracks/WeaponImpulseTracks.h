#pragma once
// The held weapon's effects, its sprays, and the pushes a ped gives a loose
// projectile it touches (straight ahead, at its best target, or at the
// minigame's point of interest).
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CEntity;
class CPed;

// An effect on a socket of the held weapon while the node plays; taken off
// or faded out at the end when asked.
class WeaponFXTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    int32_t m_bRemoveAtEnd = 0;           // 24
    int32_t m_bFadeOutAtEnd = 0;          // 28
    int32_t m_bRemoveAllFirst = 0;        // 32
    int32_t m_bFirstPersonPass = 0;       // 36, the player only
    int32_t m_bHandToProjectile = 0;      // 40
    ActionTreeString m_EffectName;        // 44
    ActionTreeName m_Socket;              // 48
    ActionContext* m_pContext = nullptr;  // 52, run time
    int32_t m_Slot = -1;                  // 56, run time
    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The fields both sprays keep.
class WeaponSprayTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool End() override { return true; }
    // Where the spray leaves the weapon and which way: the "Nozzle" socket,
    // else a unit above the owner along its forward vector.
    static void Nozzle(CPed* ped, CVector& position, CVector& direction);
    float m_fRange = 5.0f;                // 24
    float m_fAngle = 20.0f;               // 28
    int32_t m_Unused = 0;                 // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
};

// Runs like the extinguisher and puts nothing on the world.
class PoisonSprayFireTrack : public WeaponSprayTrack {
public:
    bool Update(float) override { return true; }
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ExtinguisherFireTrack : public WeaponSprayTrack {
public:
    bool Update(float dt) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Pushes the owner's interaction target (else its stored aim target) when
// it is a flying projectile: forward and up at an elevation, at a speed.
class WeaponImpulseTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    // The object pushed, null when it is no flying projectile.
    static CEntity* PushedObject(CPed* ped);
    static void SetVelocity(CEntity* entity, const CVector& velocity);
    // The pushed projectile now counts as the ped's, thrown now.
    static void TakeOver(CEntity* object, CPed* ped);
    static void Stimulate(CEntity* object, CEntity* target, const CVector& velocity);
    bool Push(ActionContext* context);
    float m_fSpeed = 1.0f;                // 24
    float m_fElevation = 30.0f;           // 28, degrees
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Lobs the object at the owner's best target; without one, a plain push.
class WeaponTargetImpulseTrack : public WeaponImpulseTrack {
public:
    bool Begin(ActionContext* context) override;
    int32_t m_Unused36 = 0;  // 36
    int32_t m_Unused40 = 0;  // 40
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Lobs the object at the running minigame's point of interest; without a
// minigame, a plain push.
class WeaponMinigameImpulseTrack : public WeaponImpulseTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fUnused36 = -1.0f;  // 36
    float m_fUnused40 = 1.0f;   // 40
    float m_fUnused44 = 40.0f;  // 44
    float m_fUnused48 = 10.0f;  // 48
    float m_fUnused52 = 1.0f;   // 52
    float m_fCharge = 0.0f;     // 56, run time
    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
