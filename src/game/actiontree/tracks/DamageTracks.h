#pragma once
// Tracks that hurt, push and kill from inside a node: damage spread over
// the track's time (on the ped or its grapple partner), the damage of the
// hit just taken, falling damage measured over the node and applied later,
// forces, death, the end of a grapple, the attack timer, and a track that
// only holds its node.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class DamageTrack : public Track {
    AT_CLASS_ID(DamageTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fDamage = 0.0f;               // 0x18
    float m_fHitValue = -1.0f;            // 0x1C: into the victim's hit record when 0 or more
    int32_t m_nHitCounter = -1;           // 0x20: above 0, one less goes to the victim's hit byte
    ActionContext* m_pContext = nullptr;  // 0x24, run time
    float m_fDealt = 0.0f;                // 0x28, run time
    float m_fElapsed = 0.0f;              // 0x2C, run time

    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    // The ped to damage.
    virtual CPed* Victim() const;

private:
    void Deal(CPed* victim, float amount);
};

// The same on the ped's grapple partner.
class TargetDamageTrack : public DamageTrack {
    AT_CLASS_ID(TargetDamageTrack, DamageTrack)
public:
    void Reset();
    static constexpr uint32_t kStoredSize = 0x34;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    CPed* Victim() const override;
};

// The damage of the hit the owner just took, with its sound.
class HandleDamageTrack : public Track {
    AT_CLASS_ID(HandleDamageTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    float m_fScale = 1.0f;                // 0x18
    int32_t m_bPlayHitSound = 1;          // 0x1C
    int32_t m_bUnused = 1;                // 0x20
    ActionContext* m_pContext = nullptr;  // 0x24, run time

    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Measures a fall over the track and leaves its damage pending on the ped.
class FallingDamageTrack : public Track {
    AT_CLASS_ID(FallingDamageTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    enum Mode : int32_t { kNoHeightDamage = 1 };

    int32_t m_bStartFromZero = 1;         // 0x18
    float m_fExtraDamage = 0.0f;          // 0x1C
    float m_fMaximum = -1.0f;             // 0x20: 0 or less for none
    float m_fDamagePerMetre = 0.0f;       // 0x24
    int32_t m_Mode = 0;                   // 0x28
    ActionContext* m_pContext = nullptr;  // 0x2C, run time
    float m_fDamageSoFar = 0.0f;          // 0x30, run time
    float m_fStartHeight = 0.0f;          // 0x3C, run time
    CVector m_StartPosition;              // 0x40, run time

    static constexpr uint32_t kStoredSize = 0x50;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Deals the ped's pending fall damage once.
class FallingDamageHandleTrack : public Track {
    AT_CLASS_ID(FallingDamageHandleTrack, Track)
public:
    void Reset() { m_fScale = 1.0f; }
    bool Begin(ActionContext* context) override;

    float m_fScale = 1.0f;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class DeathTrack : public Track {
    AT_CLASS_ID(DeathTrack, Track)
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_bFirstArgument = 0;
    }
    bool Begin(ActionContext* context) override;

    int32_t m_bFirstArgument = 0;         // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A push on the ped, or on the vehicle it rides.
class AddForceTrack : public Track {
    AT_CLASS_ID(AddForceTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    CVector m_Force;                      // 0x18, 0x1C, 0x20
    int32_t m_bWorldSpace = 0;            // 0x24
    ActionContext* m_pContext = nullptr;  // 0x28, run time

    static constexpr uint32_t kStoredSize = 0x2C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AddTurnForceTrack : public Track {
    AT_CLASS_ID(AddTurnForceTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    CVector m_Force;                      // 0x18, 0x1C, 0x20
    CVector m_Point;                      // 0x24, 0x28, 0x2C
    ActionContext* m_pContext = nullptr;  // 0x30, run time

    static constexpr uint32_t kStoredSize = 0x34;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TargetGrappleReleaseTrack : public Track {
    AT_CLASS_ID(TargetGrappleReleaseTrack, Track)
public:
    void Reset() { m_bReleaseBoth = 1; }
    bool Begin(ActionContext* context) override;

    int32_t m_bReleaseBoth = 1;           // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AttackTimerResetTrack : public Track {
    AT_CLASS_ID(AttackTimerResetTrack, Track)
public:
    void Reset() { m_fSeconds = 0.0f; }
    bool Begin(ActionContext* context) override;

    float m_fSeconds = 0.0f;              // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Keeps its node alive until its end time or until the node is left.
class HoldStateTrack : public Track {
    AT_CLASS_ID(HoldStateTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return false;
    }
    bool Update(float) override { return true; }

    ActionContext* m_pContext = nullptr;  // 0x18, run time

    static constexpr uint32_t kStoredSize = 0x1C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
