#pragma once
// The objectives aimed at something: attacking a ped (and taking cover while
// doing so), breaking a prop, attacking a vehicle and using a prop. Each
// completes by itself once its target is gone or done with.
#include "base/Vector.h"
#include "game/ai/CoverProfile.h"
#include "game/ai/Objective.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class PointList;

class AttackPedObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveAttackPed;
    AttackPedObjective(CPed* owner, CPed* target, TargetRuleEnum rule)
        : Objective(owner, kKind), m_eTargetRule(rule), m_pTarget(target), m_bHadTarget(target != nullptr) {}
    // Done once the target is gone, dead, off limits or no longer this
    // ped's business.
    bool IsCompleted() override;
    CPed* GetTarget() const { return m_pTarget; }

    TargetRuleEnum m_eTargetRule;
    CPedPtr m_pTarget;
    bool m_bHadTarget;
};

class CoverObjective : public AttackPedObjective {
    AT_CLASS_ID(CoverObjective, AttackPedObjective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveCover;
    // points: the cover points allowed, null for any.
    CoverObjective(CPed* owner, CPed* target, TargetRuleEnum rule, PointList* points);
    PointList* GetPointList() const { return m_pPointList; }

    PointList* m_pPointList;
    CoverProfile m_CoverProfile;
    ScriptFunction m_OnCoverCallback;
};

class BreakPropObjective : public Objective {
    AT_CLASS_ID(BreakPropObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveBreakProp;
    BreakPropObjective(CPed* owner, CEntity* prop, TargetRuleEnum rule, float x, float y, float z)
        : Objective(owner, kKind), m_vecAimOffset(x, y, z), m_pProp(prop), m_eTargetRule(rule) {}
    // Done once the prop is gone or broken, or the ped has run out of
    // ammunition for it (its prop targets are then emptied).
    bool IsCompleted() override;
    CEntity* GetProp() const { return m_pProp; }

    CVector m_vecAimOffset;
    CEntityPtr m_pProp;
    TargetRuleEnum m_eTargetRule;
    bool m_bOutOfAmmo = false;
};

class AttackVehicleObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveAttackVehicle;
    AttackVehicleObjective(CPed* owner, CEntity* vehicle) : Objective(owner, kKind), m_pVehicle(vehicle) {}
    // Done once the vehicle is destroyed; a vanished vehicle leaves it for
    // its track to remove.
    bool IsCompleted() override;

    CEntityPtr m_pVehicle;
};

class UsePropObjective : public Objective {
    AT_CLASS_ID(UsePropObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveUseProp;
    // With a ped and a prop, the prop becomes the ped's chosen prop.
    UsePropObjective(CPed* owner, CEntity* prop);
    bool IsCompleted() override;
    CEntity* GetProp() const { return m_pProp; }

    CEntityPtr m_pProp;
};
