#pragma once
// The conditions of an AI ped's assignments: its tether and the ped it
// guards, its tandem partner, its dock locations, its point of interest and
// group, its scenario, its objectives and paths, and a pending evasive dive.
// Several record what they found on the ped (its dock location, tandem
// partner, evaluated ped or remembered entity). All answer false without a
// ped.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

AT_BARE_CONDITION(ConditionIsInsideTether);
AT_BARE_CONDITION(ConditionIsTethered);
AT_BARE_CONDITION(ConditionIsGuarding);
AT_BARE_CONDITION(ConditionIsTandemHelper);
AT_BARE_CONDITION(ConditionFindTandemHelper);
AT_BARE_CONDITION(ConditionNearbyDockLocation);
AT_BARE_CONDITION(ConditionHavePath);
AT_BARE_CONDITION(ConditionHaveDynamicPOI);
AT_BARE_CONDITION(ConditionHavePOI);
AT_BARE_CONDITION(ConditionIsScriptedAmbient);
AT_BARE_CONDITION(ConditionIsSpectator);
AT_BARE_CONDITION(ConditionIsHangingOut);
AT_BARE_CONDITION(ConditionHasCompletedScenarioObj);
AT_BARE_CONDITION(ConditionIsScenarioPed);
AT_BARE_CONDITION(ConditionIsMissionSpecific);

// "POIClearOfPeds": nothing stands between the ped and its close point of
// interest, nor on it.
class ConditionPOIClearOfPeds : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fDistance = 2.0f; }
    float m_fDistance = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "InGuardRadius": within the radius of the guarded ped (ground plane).
class ConditionInGuardRadius : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 7.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "NearbyFleeDockLocation": the closest flee dock within the radius
// becomes the ped's.
class ConditionNearbyFleeDockLocation : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 10.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "SizeOfGroup": the members of the ped's group (0 without one).
class ConditionSizeOfGroup : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nSize = 1; m_nOperator = 5; }
    int32_t m_nSize = 0;      // 4
    int32_t m_nOperator = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "ObjectiveOfType": an objective of the kind is queued.
class ConditionObjectiveOfType : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nKind = 34; }
    int32_t m_nKind = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "Objective": the current objective is of the kind; its target or prop
// is remembered.
class ConditionObjective : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nKind = 0; }
    int32_t m_nKind = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "NeedsToDive": an evasive dive is pending, the way the field asks.
class ConditionNeedsToDive : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_bDiveTypeZero = 0;  // 4, no defaults of its own
    AT_CONDITION_STATICS_DECL;
};

// "HavePOIOfType": the ped's point of interest is of the kind.
class ConditionHavePOIOfType : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nType = 16; }
    int32_t m_nType = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "AcquirePOI": the nearest static point of interest within the radius is
// assigned to the ped.
class ConditionAcquirePOI : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 12.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "CanPathToEntity": a navigable path leads to the remembered entity (else
// the evaluated ped).
class CanPathToEntityCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_bSecondMode = 0; m_nUnused = 0; }
    int32_t m_bSecondMode = 0;  // 4
    int32_t m_nUnused = 0;      // 8, stored but not read
    AT_CONDITION_STATICS_DECL;
};
