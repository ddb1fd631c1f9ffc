#pragma once
// The small tracks through which a tree changes the held weapon: its
// charge, flags, tuning (ranges and ammunition), damage effect, the
// player's auto-target fire and the ammunition count.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

// Once at Begin; the track ends at its first update.
class WeaponStateTrack : public Track {
public:
    bool Update(float) override { return false; }
    bool End() override { return true; }
};

class WeaponPlayerFireAutoTargetTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bAutoTarget = 0;            // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class WeaponSpawnDamageEffectTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A flag word of the weapon and of its inventory record; a word outside 0
// to 7 is refused.
class SetWeaponFlagsTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_Value = 1;                  // 24
    int32_t m_Flag = 0;                   // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Fills the charge while the node plays: the slingshot at half the rate.
class WeaponIncrementChargeTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class WeaponSetChargeTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fCharge = 0.0f;               // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The targeting parameters, the weapon's ranges and ammunition.
class SetWeaponInfoTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fConeAngle = 160.0f;          // 24, degrees
    float m_fPitchRatio = 1.0f;           // 28
    float m_fFirstPersonCone = 4.1f;      // 32, degrees
    float m_fDistWeight = 1.0f;           // 36
    float m_fAngleWeight = 0.1f;          // 40
    float m_fRangeFull = 7.0f;            // 44
    float m_fPeripheralCone = 180.0f;     // 48, degrees
    float m_fPeripheralPitch = 1.0f;      // 52
    float m_fPeripheralRange = 5.0f;      // 56
    float m_fExtra = 2.0f;                // 60
    float m_fRangeNone = 3.5f;            // 64
    ActionTreeString m_AmmoName;          // 68
    int32_t m_InventoryFlag = 0;          // 72
    int32_t m_bTargetingFlag = 0;         // 76
    ActionContext* m_pContext = nullptr;  // 80, run time
    static constexpr uint32_t kStoredSize = 84;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AmmoChangeTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_Change = -1;                // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
