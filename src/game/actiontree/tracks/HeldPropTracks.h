#pragma once
// The tracks that move what a ped holds or wears between hand, body, world
// and inventory while its animations play: choosing the weapon to draw,
// putting it into the hand on its sockets and taking it away, dropping it
// as a pickup and picking things (and caught projectiles) up, hanging
// attachments on it and throwing them off, and starting the fuse clock.
// Everything happens once, in Begin; the values travel through the ped's
// last weapon and pending weapon value.
#include <cstdint>

#include "base/Vector.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"

class CPed;
class CWeapon;
class ProjectileButes;

// The context ped; every held-prop track acts only with one.
class HeldPropTrack : public WeaponStateTrack {
protected:
    CPed* Owner(ActionContext* context);
    void ResetNoStart() {
        m_bKeepNodeAlive = 0;
        m_fTimeStart = -1.0f;
    }
};

// The last weapon becomes the tree's desired weapon, which is then cleared.
class PropGetDesiredTrack : public HeldPropTrack {
public:
    void Reset() { ResetNoStart(); }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PropSetInTransitionTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Weapon;              // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The weapon to draw next: a named one, none ("NoWeapon"), or the one the
// owner's target or grapple partner holds.
class PropSetDesiredTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Weapon;              // 24
    int32_t m_bTargetsWeapon = 0;         // 28
    int32_t m_bShowOnHud = 0;             // 32
    int32_t m_bGrappleTargetsWeapon = 0;  // 36
    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Drops the last weapon as a world pickup that keeps its hit count.
class PropSpawnTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Socket;              // 24
    ActionTreeName m_PickupRecord;        // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Puts the last weapon into the hand with its hit count.
class PropAttachTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_OwnerSocket;         // 24
    ActionTreeName m_WeaponSocket;        // 28
    int32_t m_bTunedSockets = 0;          // 32
    int32_t m_bPickupSound = 0;           // 36
    int32_t m_bOpeningBranch = 1;         // 40
    ActionContext* m_pContext = nullptr;  // 44, run time
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Wears an accessory on the body.
class PropAttachExTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Weapon;              // 24
    ActionTreeName m_OwnerSocket;         // 28
    ActionTreeName m_AccessorySocket;     // 32
    int32_t m_bTunedSockets = 0;          // 36
    int32_t m_bReuseByModel = 0;          // 40
    int32_t m_bPickupSound = 0;           // 44
    ActionContext* m_pContext = nullptr;  // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Hangs an attachment on the held weapon, in its first free slot.
class PropAttachToPropTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Attachment;              // 24
    ActionTreeName m_HeldSocket;              // 28
    ActionTreeName m_AttachmentSocket;        // 32
    ActionTreeName m_ProjectileRecord;        // 36
    const ProjectileButes* m_pButes = nullptr;  // 40, run time
    ActionContext* m_pContext = nullptr;      // 44, run time
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Takes the weapon out of the hand: kept as the last weapon when the ped
// lets go of it (its drop flag), else forgotten.
class PropDetachTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Unused;              // 24
    int32_t m_bRestoreOpeningBranch = 1;  // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PropDetachExTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Socket;              // 24, 0 all
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PropSetSocketTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_OwnerSocket;         // 24
    ActionTreeName m_WeaponSocket;        // 28
    int32_t m_bTunedSockets = 0;          // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PropRemoveAttachmentTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeName m_HeldSocket;          // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Throws an attachment, or the held weapon itself, off as a projectile.
class PropScatterAttachmentTrack : public HeldPropTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // A unit up the owner's frame when the object or socket is missing.
    CVector CalcStartPos(CPed* owner, const AM_RenObj* object, int socket) const;
    CVector CalcEndPos(CPed* owner, const CVector& start) const;
    void Launch(CPed* owner, CWeapon* projectile, const CVector& start);
    int32_t m_bHeldWeapon = 0;                  // 24
    ActionTreeName m_Socket;                    // 28
    float m_fSideways = 0.0f;                   // 32
    float m_fForward = 0.0f;                    // 36
    float m_fChargeMultiplier = -1.0f;          // 40
    ActionTreeName m_ProjectileRecord;          // 44
    float m_fCharge = 0.0f;                     // 48, run time
    float m_fUnused52 = 0.0f;                   // 52, run time
    const ProjectileButes* m_pButes = nullptr;  // 56, run time
    ActionContext* m_pContext = nullptr;        // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The held-prop tracks with no stored fields: the context, and the end at
// the first update.
class HeldPropBareTrack : public HeldPropTrack {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
};

// Takes what the ped's interaction target is: a flying projectile or a
// world pickup (with the hit count it kept).
class PropPickupTrack : public HeldPropBareTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Catches the projectile the ped's interaction target is, when its model
// may be taken from the air.
class ProjectilePickupTrack : public HeldPropBareTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Starts the held weapon's fuse clock: a throw's held time counts from here.
class PropStartLifeTrack : public HeldPropBareTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
