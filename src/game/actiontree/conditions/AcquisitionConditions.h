#pragma once
// The conditions through which a tree picks whom to attack, follow or react
// to. Most of them look for a ped and, when they find one, make it the
// ped's target, focus or evaluated ped before answering true; the rest ask
// who targets whom.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

AT_BARE_CONDITION(ConditionPlayerHasTarget);
AT_BARE_CONDITION(ConditionHasGrappleTarget);
AT_BARE_CONDITION(ConditionTargetAlly);
AT_BARE_CONDITION(ConditionTargetAttacker);
AT_BARE_CONDITION(ConditionAcquireTarget);
AT_BARE_CONDITION(ConditionAcquireFocus);
AT_BARE_CONDITION(ConditionAcquireFactionFocus);
AT_BARE_CONDITION(ConditionAcquireAuthorityFocus);
AT_BARE_CONDITION(ConditionAcquireRandomTargetInGroup);
AT_BARE_CONDITION(ConditionAcquirePunishableTarget);
AT_BARE_CONDITION(ConditionTargetPlayersGF);
AT_BARE_CONDITION(ConditionTargetedByPlayer);
AT_BARE_CONDITION(ConditionTargetedByTarget);
AT_BARE_CONDITION(ConditionTargetIsVisible);
AT_BARE_CONDITION(ConditionTargetFriendsAttacker);
AT_BARE_CONDITION(ConditionTargetMastersAttacker);

// The ped's own kind of target (CPed::GetTargetByType), made its target
// when asked.
class ConditionTargetByType : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Kind = 0, m_bSetTarget = 1; }
    int32_t m_Kind = 0;        // 4
    int32_t m_bSetTarget = 1;  // 8
    AT_CONDITION_STATICS_DECL;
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
    AT_CONDITION_STATICS_DECL;
};

// The ped's attitude to the evaluated ped (else its target) is the value.
class ConditionTargetFaction : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Attitude = 2; }
    int32_t m_Attitude = 2;  // 4
    AT_CONDITION_STATICS_DECL;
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
    AT_CONDITION_STATICS_DECL;
};
