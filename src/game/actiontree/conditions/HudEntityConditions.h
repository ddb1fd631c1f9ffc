#pragma once
// The HUD's state as the trees test it (an element shown, the weapons
// display and its wheel, the photo camera's freeze), the player's cash, and
// the entity a ped is evaluating: its weapon kind, its model, its speed, a
// passing ped and the owner of a projectile.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// "HudComponentVisible": the element of that identifier is shown; an
// identifier outside the table answers false.
class ConditionHudComponentVisible : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Component = 0; }
    int32_t m_Component = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

AT_BARE_CONDITION(ConditionWeaponWheelOn);
AT_BARE_CONDITION(ConditionWeaponHudActive);
AT_BARE_CONDITION(ConditionWeaponHudLocked);
AT_BARE_CONDITION(ConditionIsTakingPictureFreeze);

// "HasEnoughCash": the ped carries at least the amount (whole units).
class ConditionHasCash : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fAmount = 0.25f; }
    float m_fAmount = 0.25f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "EvaluatedEntityType": the evaluated entity is the named weapon.
class ConditionEvaluatedEntityType : public Condition {
public:
    static constexpr int32_t kNotLookedUp = -1000;
    ConditionEvaluatedEntityType() { m_Cached = kNotLookedUp; }
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Name.SetString(nullptr);
        m_Cached = kNotLookedUp;
    }
    ActionTreeString m_Name;            // 4
    int32_t m_Cached = kNotLookedUp;    // 8
    AT_CONDITION_STATICS_DECL;
};

// "EntityIsModel": the evaluated entity (else the evaluated ped) is the
// named model; an unknown name stays false.
class ConditionEntityIsModel : public Condition {
public:
    static constexpr int32_t kNotLookedUp = -2;
    ConditionEntityIsModel() { m_Cached = kNotLookedUp; }
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Name.SetString(nullptr);
        m_Cached = kNotLookedUp;
    }
    ActionTreeString m_Name;          // 4
    int32_t m_Cached = kNotLookedUp;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "EntitySpeed": the same entity's speed against the value.
class ConditionEntitySpeed : public Condition {
public:
    bool Match(ActionContext* context) override;
    float m_fValue = 0.0f;  // 4
    int32_t m_Op = 0;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "GetPassingPed": a ped passing by becomes the evaluated ped (and is
// forgotten when the field asks).
class ConditionGetPassingPed : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_bConsume = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "GetProjectileOwner": the evaluated projectile's owner becomes the
// evaluated ped.
AT_BARE_CONDITION(ConditionGetProjectileOwner);
