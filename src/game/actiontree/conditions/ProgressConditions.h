#pragma once
// The conditions on the player's progress and belongings and on ped
// statistics: punishment points, game and ped statistics, item counts,
// gifts the ped wants and the player can give, and the player's clothing.
// Indices outside their tables (slots 0 to 5, random slots 0 to 2) answer
// false.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// "PlayerHasPunishmentPoints": the player's points, compared.
class ConditionPlayerHasPunishmentPoints : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nPoints = 1;
        m_Op = 5;
    }
    int32_t m_nPoints = 1;  // 4
    int32_t m_Op = 5;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "TargetsPunishPoints": the ped's target's points, compared as floats.
class ConditionTargetsPunishmentPoints : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fPoints = 0.0f;
        m_Op = 5;
    }
    float m_fPoints = 0.0f;  // 4
    int32_t m_Op = 5;        // 8
    AT_CONDITION_STATICS_DECL;
};

// "StatFloat" and "StatInt": a game statistic, compared as floats.
class ConditionStatFloat : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 0.0f;
        m_Stat = 0;
        m_Op = 5;
    }
    float m_fValue = 0.0f;  // 4
    int32_t m_Stat = 0;     // 8
    int32_t m_Op = 5;       // 12
    AT_CONDITION_STATICS_DECL;
};

class ConditionStatInt : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nValue = 0;
        m_Stat = 0;
        m_Op = 5;
    }
    int32_t m_nValue = 0;  // 4
    int32_t m_Stat = 0;    // 8
    int32_t m_Op = 5;      // 12
    AT_CONDITION_STATICS_DECL;
};

// "Stat": a ped statistic, either at least the threshold or, as a chance
// test, read as a percentage against a draw (fresh, or a random slot).
class ConditionStat : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fThreshold = 0.0f;
        m_bChance = 0;
        m_bNotWhileController = 0;
        m_Stat = 0;
        m_bUseSlot = 0;
        m_nSlot = 0;
    }
    float m_fThreshold = 0.0f;          // 4
    int32_t m_bChance = 0;              // 8
    int32_t m_bNotWhileController = 0;  // 12
    int32_t m_Stat = 0;                 // 16
    int32_t m_bUseSlot = 0;             // 20
    int32_t m_nSlot = 0;                // 24
    AT_CONDITION_STATICS_DECL;
};

// "PlayerHasItemCount": how many of the item the player holds, compared
// with the count as floats.
class ConditionPlayerHasItemCount : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Item = ActionTreeName();
        m_Op = 5;
        m_nCount = 0;
    }
    ActionTreeName m_Item;  // 4
    int32_t m_Op = 5;       // 8
    int32_t m_nCount = 0;   // 12
    AT_CONDITION_STATICS_DECL;
};

// "HasPlayerMaxItems": the player holds as many of the item as the second
// model's tuning allows (true when that model has no tuning). No Reset.
class ConditionHasPlayerMaxItems : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_Item;      // 4
    ActionTreeName m_MaxModel;  // 8
    AT_CONDITION_STATICS_DECL;
};

// Gift types: a held item of the type; the ped's future requirement and
// the type it accepts are the type.
#define MF_GIFT_TYPE_CONDITION(Class)        \
    class Class : public Condition {         \
    public:                                  \
        bool Match(ActionContext*) override; \
        void Reset() { m_nGiftType = 0; }    \
        int32_t m_nGiftType = 0; /* 4 */     \
        AT_CONDITION_STATICS_DECL;           \
    }
MF_GIFT_TYPE_CONDITION(ConditionHasGiftItemOfType);
MF_GIFT_TYPE_CONDITION(ConditionTestFutureGiftType);
MF_GIFT_TYPE_CONDITION(ConditionTestRequiredGiftType);
#undef MF_GIFT_TYPE_CONDITION

// "PlayerHasRequiredGift": the player holds the count of the gift the ped
// (or its target) accepts.
class ConditionPlayerHasRequiredGift : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nCount = 0;
        m_bAskTarget = 0;
    }
    int32_t m_nCount = 0;      // 4
    int32_t m_bAskTarget = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "ClothingWarmthFactor": the clothing's warmth, compared (the operator
// comes first in this image).
class ConditionClothingWarmthFactor : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Op = 5;
        m_nValue = 0;
    }
    int32_t m_Op = 5;      // 4
    int32_t m_nValue = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "ClothingStyle": a worn item (in any slot, or in the one slot) has the
// style.
class ConditionClothingStyle : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nStyle = 0;
        m_nSlot = 1;
        m_bAnySlot = 1;
    }
    int32_t m_nStyle = 0;    // 4
    int32_t m_nSlot = 1;     // 8
    int32_t m_bAnySlot = 1;  // 12
    AT_CONDITION_STATICS_DECL;
};

// "Clothing": the outfit is worn, or without an outfit the slot's item.
class ConditionClothing : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nSlot = 1;
        m_Item = ActionTreeName();
        m_Outfit = ActionTreeName();
    }
    int32_t m_nSlot = 1;      // 4
    ActionTreeName m_Item;    // 8
    ActionTreeName m_Outfit;  // 12
    AT_CONDITION_STATICS_DECL;
};

// "PedIsInOutfit": the player wears the outfit. No Reset.
class ConditionPedIsInOutfit : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_Outfit;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "WillAcceptGift": the ped takes a gift now. "ClothingSpecialKiss": a worn
// item allows the special kiss.
AT_BARE_CONDITION(ConditionWillAcceptGift);
AT_BARE_CONDITION(ConditionClothingSpecialKiss);

// "PlayerHasPunishmentOfType": the last punishment handed out was of this
// type.
class ConditionPlayerHasPunishmentOfType : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_Type = 0;  // 4, PunishmentTypesEnum
    AT_CONDITION_STATICS_DECL;
};

// Whether a gift's reward is a pickup; kept but not registered, and never
// true.
class ConditionIsGiftRewardAPickup : public Condition {
public:
    bool Match(ActionContext*) override { return false; }
    AT_CONDITION_STATICS_DECL;
};
