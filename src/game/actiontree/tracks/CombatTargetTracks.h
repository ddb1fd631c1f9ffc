#pragma once
// Tracks of a fighting ped's targets and of the bookkeeping kept on the ped
// it fights: choosing the target (the player, the nearest car, the ally
// leader's target, the ped a condition evaluated), attack rights, fight
// tokens, the target semaphore, grapple pairing and holding the ped still.
// Each acts on the owner of the context it began with; without the owner,
// target or leader it needs it does nothing and, when one-shot, ends.
#include <cstdint>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class ActionController;
class CPed;

// The context keeper the combat tracks share. Not registered itself.
class CombatTrackBase : public Track {
    AT_CLASS_ID(CombatTrackBase, Track)
public:
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }

protected:
    // The context's ped, null without one.
    CPed* Owner() const;
    // The owner's target when it is a ped.
    CPed* TargetPed() const;

    ActionContext* m_pContext = nullptr;
};

// Makes the owner and its target each other's grapple partner and starts
// the giver node on the owner and the receiver node on the target.
class SetTargetAsGrappleTargetTrack : public INodeReferenceTrack {
    AT_CLASS_ID(SetTargetAsGrappleTargetTrack, INodeReferenceTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool IsActionNodeResolved() override;
    void ReleaseReference() override;
    void SetActionNodeParent(ActionNode* node) override;

    int32_t m_nGrappleFlag = 0;           // 24: ped flag 123 of both peds
    int32_t m_bGiverTracksOnly = 0;       // 28
    int32_t m_bReceiverTracksOnly = 0;    // 32
    ActionNodeReference m_GiverNode;      // 36, path at 44
    ActionNodeReference m_ReceiverNode;   // 52, path at 60
    ActionContext* m_pContext = nullptr;  // run-time
    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    static ActionNode* Resolved(ActionNodeReference& reference);
    // The node's playable for the context, started on the controller.
    static void Start(ActionNode* node, ActionContext* context, ActionController* controller, bool tracksOnly);
};

// The owner takes (or gives back) the attack rights on its target.
class TargetAttackRightsAcquireTrack : public CombatTrackBase {
    AT_CLASS_ID(TargetAttackRightsAcquireTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TargetAttackRightsReleaseTrack : public CombatTrackBase {
    AT_CLASS_ID(TargetAttackRightsReleaseTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Parts the owner from its tandem helper, both ways.
class TandemHelperClearTrack : public CombatTrackBase {
    AT_CLASS_ID(TandemHelperClearTrack, CombatTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class EquipRangedWeaponTrack : public CombatTrackBase {
    AT_CLASS_ID(EquipRangedWeaponTrack, CombatTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Queues an attack on the ally leader's target.
class AttackMyLeadersTargetTrack : public CombatTrackBase {
    AT_CLASS_ID(AttackMyLeadersTargetTrack, CombatTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nUnused = 1;       // 24
    int32_t m_bLockedRule = 1;   // 28: target rule 2, else 3
    int32_t m_bAppend = 1;       // 32: at the tail, else at the head
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SetMyTargetToMyLeadersTargetTrack : public CombatTrackBase {
    AT_CLASS_ID(SetMyTargetToMyLeadersTargetTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The ped a condition evaluated becomes the owner's target.
class SetTargetTrack : public CombatTrackBase {
    AT_CLASS_ID(SetTargetTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Keeps the player as the owner's target while he lives.
class TargetPlayerTrack : public CombatTrackBase {
    AT_CLASS_ID(TargetPlayerTrack, CombatTrackBase)
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The nearest car of the vehicle pool becomes the owner's target.
class TargetNearestCarTrack : public CombatTrackBase {
    AT_CLASS_ID(TargetNearestCarTrack, CombatTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Holds the target's semaphore for the owner while the node plays.
class SetTargetSemaphoreTrack : public CombatTrackBase {
    AT_CLASS_ID(SetTargetSemaphoreTrack, CombatTrackBase)
public:
    void Reset() { m_fSeconds = 1.0f; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    float m_fSeconds = 1.0f;  // 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void MarkTarget();
};

// Keeps the owner's target valid: the player when asked, and for an
// authority only a target with punishment points.
class ManageTargetsTrack : public CombatTrackBase {
    AT_CLASS_ID(ManageTargetsTrack, CombatTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    int32_t m_bTargetPlayer = 0;  // 24
    CPed* m_pTarget = nullptr;    // run-time, as last validated
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SetStationaryTrack : public CombatTrackBase {
    AT_CLASS_ID(SetStationaryTrack, CombatTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    int32_t m_bStationary = 0;  // 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The owner's own fight tokens: disabled for a time (0 or less: the
// tuning's idle limit), or enabled again.
class DisableFightTokensTrack : public CombatTrackBase {
    AT_CLASS_ID(DisableFightTokensTrack, CombatTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    float m_fSeconds = -1.0f;  // 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class EnableFightTokensTrack : public CombatTrackBase {
    AT_CLASS_ID(EnableFightTokensTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Gives back the token the owner holds on its target.
class ReleaseFightTokenTrack : public CombatTrackBase {
    AT_CLASS_ID(ReleaseFightTokenTrack, CombatTrackBase)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
