#pragma once
// Mission starts placed on parked vehicles: the vehicle stands at its place
// while the mission is on offer and is made and removed by distance; a help
// text shows close by, and sitting in it starts the mission.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "game/world/References.h"

class CVehicle;

struct VehicleTrigger {
    static constexpr int kHelpTextSize = 24;

    int m_nMission = -1;
    int m_nAreaCode = 0;
    CVector m_vecPosition;
    float m_fHeading = 0.0f;
    int m_nModel = -1;
    int m_eCoronaType = 0;
    bool m_bShowBlip = false;
    bool m_bBlipFlag = false;
    int m_eRadarIcon = -1;
    bool m_bMissionDisplayFlag = false;
    // A copy, so the trigger never reads the track data it came from after
    // that is gone; empty for none. Keys are cut to 23 characters.
    char m_acHelpText[kHelpTextSize] = {};
    int m_nBlip = -1;
    RefPtr<CVehicle> m_pVehicle;

    void SetupBlip();
    // Takes a driver out (back to the player's node), then removes and
    // deletes the vehicle.
    void DisposeOfVehicle();
    ~VehicleTrigger();
};

class VehicleTriggerManager {
public:
    static constexpr float kHelpTextDistance = 2.0f;
    static constexpr float kRemovalMargin = 20.0f;

    // Made at the first call and kept to the end of the run; the world
    // may be gone by then, so what Reset has not removed is left alone.
    static VehicleTriggerManager* GetInstance();

    void AddTrigger(int mission, int areaCode, const CVector& position, float heading, int model, int coronaType,
                    bool showBlip, bool blipFlag, int radarIcon, bool missionDisplayFlag, const char* helpText);
    // The first trigger of the area code at exactly that position.
    void RemoveTrigger(int areaCode, const CVector& position);
    void Update();
    void Reset();

    uint32_t GetCount() const { return m_Triggers.GetSize(); }
    uint32_t GetCapacity() const { return m_Triggers.GetCapacity(); }
    const VehicleTrigger* GetTrigger(uint32_t i) const { return m_Triggers[i]; }

private:
    DynamicSizeVector<VehicleTrigger*> m_Triggers;
};
