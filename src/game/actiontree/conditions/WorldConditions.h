#pragma once
// The conditions that look at the game around the ped: missions, the front
// end, script save words, triggers and point lists, the area, season,
// weather and time of day, the ground and liquid under the ped, snow, the
// props it targets, balance beams, mirrors, the tagging meter and scenes.
// Each answers false where what it asks about is missing.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

AT_BARE_CONDITION(ConditionIsTagDrawing);
AT_BARE_CONDITION(ConditionIsTagWaiting);
AT_BARE_CONDITION(ConditionIsRumbleMode_Mission);
AT_BARE_CONDITION(ConditionIsRumbleMode_Ambient);
AT_BARE_CONDITION(ConditionPlayerIsInStealthProp);
AT_BARE_CONDITION(ConditionIsOnSnow);
AT_BARE_CONDITION(ConditionInClass);
AT_BARE_CONDITION(ConditionCanLaunchMission);
AT_BARE_CONDITION(ConditionMissionActive);
AT_BARE_CONDITION(ConditionIsTargetProp);
AT_BARE_CONDITION(ConditionPedIsTrigger);
AT_BARE_CONDITION(ConditionIsDayTime);

// The conditions of one 32-bit integer compared for equality with a game
// value: "IsMiniObjectiveComplete" (the objective), "CheckWeather" (the
// weather type), "LastSurfaceOn" (surface), "VisibleArea" (area),
// "InTriggerVolumeOfType" (trigger type, its low byte), "SurfaceHardness"
// (hardness), "LiquidType" (liquid, 0 any) and "BeamLateralPosition" (side).
#define MF_WORLD_VALUE_CONDITION(Class, defaultValue) \
    class Class : public Condition {                  \
    public:                                           \
        bool Match(ActionContext*) override;          \
        void Reset() { m_nValue = defaultValue; }     \
        int32_t m_nValue = defaultValue; /* 4 */      \
        AT_CONDITION_STATICS_DECL;                    \
    }
MF_WORLD_VALUE_CONDITION(ConditionIsMiniObjectiveComplete, 0);
MF_WORLD_VALUE_CONDITION(ConditionLastSurfaceOn, 0);
MF_WORLD_VALUE_CONDITION(ConditionVisibleArea, 0);
MF_WORLD_VALUE_CONDITION(ConditionSurfaceHardness, 0);
MF_WORLD_VALUE_CONDITION(ConditionLiquidType, 1);
MF_WORLD_VALUE_CONDITION(ConditionBeamLateralPosition, 0);
#undef MF_WORLD_VALUE_CONDITION

// "CheckWeather" and "InTriggerVolumeOfType": nothing writes their defaults.
class ConditionCheckWeatherType : public Condition {
public:
    bool Match(ActionContext*) override;
    int32_t m_nWeather = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};
class ConditionInTriggerVolumeOfType : public Condition {
public:
    bool Match(ActionContext*) override;
    int32_t m_nType = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "FrontEndActive": the front end was left, with a select or a back-out as
// allowed, less than the seconds ago.
class ConditionFrontEndActive : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    int32_t m_bAfterSelect = 1;  // 4
    int32_t m_bAfterBack = 1;    // 8
    float m_fSeconds = 1.0f;     // 12
    AT_CONDITION_STATICS_DECL;
};

// "ScriptSaveData": the stored value (on the left) against a script save
// word of the player.
class ConditionScriptSaveData : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    int32_t m_nSlot = 0;      // 4
    int32_t m_Operator = 0;   // 8
    int32_t m_nValue = 0;     // 12
    AT_CONDITION_STATICS_DECL;
};

// "IsPlayerFacingMirror": the player faces the current mirror within the
// angle (degrees) and his head is inside its box.
class ConditionIsPlayerFacingMirror : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fAngle = 10.0f; }
    float m_fAngle = 10.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "IsNISorCutsceneRunning".
class ConditionIsNISorCutsceneRunning : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bScenes = m_bCutscenes = 1; }
    int32_t m_bScenes = 1;     // 4
    int32_t m_bCutscenes = 1;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "MissionAvailable": the named mission is active but not running.
class ConditionMissionAvailable : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Mission = ActionTreeName(); }
    ActionTreeName m_Mission;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "TargetPropClearOfPeds": no close ped stands within the radius of the
// target prop's socket.
class ConditionTargetPropClearOfPeds : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    ActionTreeName m_Socket;  // 4, none: the ped's target socket
    float m_fRadius = 0.5f;   // 8
    AT_CONDITION_STATICS_DECL;
};

// "BeamLateralDeviation": how far the player stands off the beam's line.
// The stored distance is made absolute when it is first compared.
class ConditionBeamLateralDeviation : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fDistance = 0.0f;  // 4
    int32_t m_Operator = 4;    // 8
    AT_CONDITION_STATICS_DECL;
};

// "FindSurface": ground of a surface type near the ped, remembered on the
// ped until it strays from it.
class ConditionFindSurface : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fRadius = 10.0f;   // 4
    int32_t m_bCheckPath = 1;  // 8
    int32_t m_nSurface = 0;    // 12
    AT_CONDITION_STATICS_DECL;
};

// "FindSnow": nothing writes its default.
class ConditionFindSnow : public Condition {
public:
    bool Match(ActionContext*) override;
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "CanSecondaryMissionPlay": the mission manager's answer (which may ask the
// player to leave the running mission) is the expected one.
class ConditionCanSecondaryMissionPlay : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    int32_t m_nExpected = 2;  // 4
    int32_t m_bAsk = 0;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "CanPropSetUsageState": the ped's target prop lets it into the state.
class ConditionCanPropSetUsageState : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_nState = 0; }
    int32_t m_nState = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "PropFlags": the context's prop's flag word of the index is set (false
// without a prop, and for an index no flag word has).
class ConditionPropFlags : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_nIndex = 0; }
    int32_t m_nIndex = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "TargetProxyProp": the ped's target prop is a near proxy prop, or a new
// prop target is found within the range.
class ConditionTargetProxyProp : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fRange = 0.0f;           // 4
    int32_t m_bCurrentOnly = 0;      // 8
    int32_t m_bLimitHeight = 0;      // 12
    float m_fHeight = 2.0f;          // 16
    AT_CONDITION_STATICS_DECL;
};

// "MissionSuccessCount": the named mission's successes (none named: all
// missions') against the count. The mission's index is looked up once.
class ConditionMissionSuccessCount : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    int32_t m_nCount = 0;         // 4
    int32_t m_Operator = 4;       // 8
    ActionTreeName m_Mission;     // 12
    int32_t m_nCachedIndex = -2;  // 16, never read from the image
    AT_CONDITION_STATICS_DECL;
};

// "OnMission": on any mission, or on the named one.
class ConditionOnMission : public Condition {
public:
    bool Match(ActionContext*) override;
    ActionTreeName m_Mission;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "Season": the season of the chapter, optionally outdoors only.
class ConditionSeason : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    int32_t m_bOutdoorsOnly = 1;  // 4
    int32_t m_nSeason = 3;        // 8
    AT_CONDITION_STATICS_DECL;
};

// "SurfaceGrade": the slope under the ped (radians).
class ConditionSurfaceGrade : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fAngle = 0.785f;  // 4
    int32_t m_Operator = 5;   // 8
    AT_CONDITION_STATICS_DECL;
};

// "NearPoint": the ped is within the radius of the named point list's first
// point. The list's index is looked up until found.
class ConditionNearPoint : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    ActionTreeString m_ListName;  // 4
    float m_fRadius = 0.0f;       // 8
    int32_t m_nCachedIndex = -1;  // 12, never read from the image
    AT_CONDITION_STATICS_DECL;
};

// "PlayerInTriggerVolume" (the player) and "InTriggerVolume" (the ped):
// inside the named trigger.
class ConditionPlayerInTriggerVolume : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_TriggerName = ActionTreeString(); }
    ActionTreeString m_TriggerName;  // 4
    AT_CONDITION_STATICS_DECL;
};
class ConditionInTriggerVolume : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_TriggerName = ActionTreeString(); }
    ActionTreeString m_TriggerName;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "LiquidLevel": the ped's height against the liquid's surface (negative
// below it).
class ConditionLiquidLevel : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fHeight = -0.8f;  // 4
    int32_t m_Operator = 4;   // 8
    AT_CONDITION_STATICS_DECL;
};

