#pragma once
// The small tracks through which a tree changes the held weapon: its
// charge, scale, flags, tuning (ranges and ammunition), damage level and
// effect, its own animation, the player's auto-target fire, the ammunition
// count and the ammunition shown on the weapon; the targeting tracks; and
// the socket lookup every weapon and prop track shares.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/NodeReferenceTrack.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/AnimationTrack.h"

class CEntity;
class CWeapon;

// The index of the socket named by hash on the entity's animated model; -1
// when the entity has no animated model or the model no such socket.
int HelperGetSocket(const CEntity* entity, unsigned int nameHash);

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

// Breaks the held weapon into its next damage level, keeping the new model
// and its hit count on the ped; a weapon without one loses its hits.
class WeaponSetNextDamageLevelTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Grows or shrinks the held weapon from one scale to another over the
// track's time; it ends at the end scale.
class WeaponScaleTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    CVector m_Start{1.0f, 1.0f, 1.0f};  // 24
    CVector m_End{1.0f, 1.0f, 1.0f};    // 36
    CVector m_Rate;                     // 48, run time, per second
    CWeapon* m_pWeapon = nullptr;       // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Shows up to a number of the weapon's ammunition items on sockets of the
// weapon ("<stem>1", "<stem>2", ...), in its attached slots from a first
// one, as many as the inventory holds.
class AmmoAttachmentTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    void UpdateAmmo(uint8_t count);
    int32_t m_MaxShown = 3;               // 24
    ActionTreeString m_SocketStem;        // 28
    ActionTreeName m_ItemSocket;          // 32
    int32_t m_FirstSlot = 0;              // 36
    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Locks the targeting system on its current target, or lets go.
class CPedTargetLockTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bLock = 0;                  // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SelectBestDirTossTargetTrack : public WeaponStateTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bClear = 0;  // 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Waits for the owner's current target to be a ped, then plays the referred
// node's tracks on it.
class ExecuteOnTargetTrack : public NodeReferenceTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float dt) override;
    bool End() override { return true; }
    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A caught or blocked projectile (collision types 2 and 3) leaves the air.
class WeaponRemoveCollisionProjectileTrack : public WeaponStateTrack {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A marker for the tree's authors: it runs and does nothing else.
class CTraceTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float) override { return true; }
    bool End() override { return true; }
    ActionTreeString m_Text;              // 24
    int32_t m_Value = 0;                  // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// An animation played on the held weapon's own animated object.
class WeaponAnimationTrack : public AnimationTrack {
public:
    void Reset();
    void initRenderObject() override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
