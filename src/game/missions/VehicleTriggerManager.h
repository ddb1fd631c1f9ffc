#pragma once
// interim(game/missions): vehicle triggers.
#include "base/Vector.h"

class VehicleTriggerManager {
public:
    static void Update();
    static void Reset();
    // interim(game/missions): vehicle triggers are not kept; adding and
    // removing one (from a mission's vehicle trigger track) names itself.
    // The help text is the track's; a kept trigger copies it.
    static void AddTrigger(int mission, int areaCode, const CVector& position, float heading, int model,
                           int coronaType, bool showBlip, bool blipFlag, int radarIcon, bool missionDisplay,
                           const char* helpText);
    static void RemoveTrigger(int areaCode, const CVector& position);
};
