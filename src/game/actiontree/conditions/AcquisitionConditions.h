#pragma once
// The conditions through which a tree picks whom to attack, follow or react
// to. Most of them look for a ped and, when they find one, make it the
// ped's target, focus or evaluated ped before answering true; the rest ask
// who targets whom.
#include <cstdint>

#include "game/actiontree/conditions/ConditionLayouts.h"

MF_PLAIN_CONDITION(ConditionPlayerHasTarget);
MF_PLAIN_CONDITION(ConditionHasGrappleTarget);
MF_PLAIN_CONDITION(ConditionTargetAlly);
MF_PLAIN_CONDITION(ConditionTargetAttacker);
MF_PLAIN_CONDITION(ConditionAcquireTarget);
MF_PLAIN_CONDITION(ConditionAcquireFocus);
MF_PLAIN_CONDITION(ConditionAcquireFactionFocus);
MF_PLAIN_CONDITION(ConditionAcquireAuthorityFocus);
MF_PLAIN_CONDITION(ConditionAcquireRandomTargetInGroup);
MF_PLAIN_CONDITION(ConditionAcquirePunishableTarget);
MF_PLAIN_CONDITION(ConditionTargetPlayersGF);
MF_PLAIN_CONDITION(ConditionTargetedByPlayer);
MF_PLAIN_CONDITION(ConditionTargetedByTarget);
MF_PLAIN_CONDITION(ConditionTargetIsVisible);
MF_PLAIN_CONDITION(ConditionTargetFriendsAttacker);
MF_PLAIN_CONDITION(ConditionTargetMastersAttacker);

// The ped's own kind of target (CPed::GetTargetByType), made its target
// when asked.
class ConditionTargetByType : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Kind = 0, m_bSetTarget = 1; }
    int32_t m_Kind = 0;        // 4
    int32_t m_bSetTarget = 1;  // 8
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The nearest other ped within the radius (of the model, when named)
// becomes the target.
class ConditionTargetPed : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_pModelName = nullptr, m_fRadius = 2.0f, m_Unused = 0; }
    const char* m_pModelName = nullptr;  // 4
    float m_fRadius = 2.0f;              // 8
    int32_t m_Unused = 0;                // 12, not read
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The ped's attitude to the evaluated ped (else its target) is the value.
class ConditionTargetFaction : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Attitude = 2; }
    int32_t m_Attitude = 2;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// What the ped's kind thinks of the player's clothes: one opinion, or the
// majority of all seven.
class ConditionTargetClothing : public Condition {
public:
    enum Opinion : int32_t { LIKE = 0, NEUTRAL = 1, DISLIKE = 2 };
    bool Match(ActionContext*) override;
    void Reset() { m_Opinion = LIKE, m_bMajority = 0; }
    int32_t m_Opinion = LIKE;  // 4
    int32_t m_bMajority = 0;   // 8
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
