#pragma once
// The conditions that test the ped owning the tree: its kind, meters,
// movement and flags. Two of them act too: "SetPedFlags" writes a flag and
// "Damage" moves the ped's damage mark. Every one is false without a ped,
// except the two that ask about the player only.
#include <cstdint>

#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// The field-less ones, each a question of the ped.
AT_BARE_CONDITION(ConditionIsUsingDoor);
AT_BARE_CONDITION(ConditionIsRegisteredAsGirlfriend);
AT_BARE_CONDITION(ConditionIsElderly);
AT_BARE_CONDITION(ConditionHasRangedWeapon);
AT_BARE_CONDITION(ConditionIsStrafing);
AT_BARE_CONDITION(ConditionIsHungUp);
AT_BARE_CONDITION(ConditionIsStationary);
AT_BARE_CONDITION(ConditionIsPatrolPed);
AT_BARE_CONDITION(ConditionIsPlayerTired);
AT_BARE_CONDITION(ConditionIsPlayerFatigued);
AT_BARE_CONDITION(ConditionIsPlayer);
AT_BARE_CONDITION(ConditionIsFemale);
AT_BARE_CONDITION(ConditionIsAuthority);

// A value at 4 and a compare operator at 8: the measured value of the ped
// against the stored one.
#define MF_PED_COMPARE_CONDITION(Class, Type, value, op) \
    class Class : public Condition {                     \
    public:                                              \
        bool Match(ActionContext*) override;             \
        void Reset() {                                   \
            m_Value = value;                             \
            m_Operator = op;                             \
        }                                                \
        Type m_Value = 0;        /* 4 */                 \
        int32_t m_Operator = 0;  /* 8 */                 \
        AT_CONDITION_STATICS_DECL;                       \
    }
// The count of distinct weapon models the player holds.
MF_PED_COMPARE_CONDITION(ConditionNumWeapons, int32_t, 0, Conditional::GreaterEqual);
// Height above the ground under bone 5, or the follow camera's for the
// player in it.
MF_PED_COMPARE_CONDITION(PedGroundDistCond, float, 0.5f, Conditional::GreaterEqual);
// A player ped's balance needle, -1..1 across the meter.
MF_PED_COMPARE_CONDITION(ConditionBalanceMeterPosition, float, 1.0f, Conditional::Greater);
// The kiss count, compared as a float.
MF_PED_COMPARE_CONDITION(ConditionIsKissCount, int32_t, 0, Conditional::GreaterEqual);
// Height above whatever a vertical line from the ped hits.
MF_PED_COMPARE_CONDITION(ConditionDistToGround, float, 0.0f, Conditional::LessEqual);
MF_PED_COMPARE_CONDITION(ConditionSpecialPoints, int32_t, 0, Conditional::LessEqual);
MF_PED_COMPARE_CONDITION(ConditionSprint, float, 0.0f, Conditional::LessEqual);
MF_PED_COMPARE_CONDITION(ConditionSpecial, float, 0.0f, Conditional::LessEqual);
// The pending damage of the owner's hit record.
MF_PED_COMPARE_CONDITION(ConditionDamagePending, float, 0.0f, Conditional::LessEqual);
// The special meter and points as a fraction of six full meters.
MF_PED_COMPARE_CONDITION(ConditionPercentageSpecial, float, 0.0f, Conditional::LessEqual);
MF_PED_COMPARE_CONDITION(ConditionPercentageHealth, float, 0.0f, Conditional::LessEqual);
MF_PED_COMPARE_CONDITION(ConditionHealth, float, 0.0f, Conditional::LessEqual);
#undef MF_PED_COMPARE_CONDITION

// One value at 4 that the ped's own must equal.
#define MF_PED_EQUAL_CONDITION(Class, value) \
    class Class : public Condition {         \
    public:                                  \
        bool Match(ActionContext*) override; \
        void Reset() { m_Value = value; }    \
        int32_t m_Value = 0; /* 4 */         \
        AT_CONDITION_STATICS_DECL;           \
    }
// The ped's size class (0 Small .. 4 Huge).
MF_PED_EQUAL_CONDITION(ConditionCharacterSize, 1);
// The ped type (12 DEFAULT).
MF_PED_EQUAL_CONDITION(ConditionPedType, 12);
MF_PED_EQUAL_CONDITION(ConditionPedFightingSystem, 0);
// Ped flag number m_Value (0 to 143) is set.
MF_PED_EQUAL_CONDITION(ConditionPedFlags, 0);
#undef MF_PED_EQUAL_CONDITION

// "IsAvoiding": any of the chosen avoidance bits is set.
class ConditionIsAvoiding : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() {
        m_bPeds = 1;
        m_bVehicles = m_bObstacles = m_bDoors = 0;
        m_bSidePicked = 1;
    }
    int32_t m_bPeds = 0;        // 4
    int32_t m_bVehicles = 0;    // 8
    int32_t m_bObstacles = 0;   // 12
    int32_t m_bDoors = 0;       // 16
    int32_t m_bSidePicked = 0;  // 20
    AT_CONDITION_STATICS_DECL;
};

// "PedVelocity": the ped's (or its vehicle's) speed, flat or in 3D, or its
// forward component; a vehicle rolling backwards measures negative.
class PedVelocityCond : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() {
        m_fValue = 0.5f;
        m_Operator = Conditional::GreaterEqual;
        m_bMeasure = 1;
        m_bThreeD = 0;
        m_bForward = 0;
    }
    float m_fValue = 0.0f;    // 4
    int32_t m_Operator = 0;   // 8
    int32_t m_bMeasure = 0;   // 12; clear: the measured value is 0
    int32_t m_bThreeD = 0;    // 16
    int32_t m_bForward = 0;   // 20
    AT_CONDITION_STATICS_DECL;
};

// "WeaponLastHitBy": the named weapon model hit the ped last.
class ConditionWeaponLastHitBy : public Condition {
public:
    bool Match(ActionContext*) override;
    ActionTreeName m_Weapon;  // 4; nothing resets it
    AT_CONDITION_STATICS_DECL;
};

// "PedModelID": the ped's model has the name.
class ConditionPedModelID : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Model.SetString(nullptr); }
    ActionTreeString m_Model;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "Damage": true, taking the health as the new mark, once the health has
// dropped more than the amount below the ped's damage mark. Every damage
// condition of the ped shares the mark.
class ConditionDamage : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fAmount = 0.0f; }
    float m_fAmount = 0.0f;  // 4; 8 is stored but never read
    AT_CONDITION_STATICS_DECL;
};

// "SetPedFlags": writes ped flag m_Flag and lets the list go on.
class ConditionSetPedFlags : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() {
        m_bValue = 1;
        m_Flag = 0;
    }
    int32_t m_bValue = 0;  // 4
    int32_t m_Flag = 0;    // 8
    AT_CONDITION_STATICS_DECL;
};
