#pragma once
// A car's record of broken parts: wheels, opening parts, lights, panels and
// the engine, and the rule that turns a hit on a component into damage of
// the part it belongs to.
#include <cstdint>

// Components a hit names: 0 the engine, 1-4 the wheels, 5 the bonnet, 6
// the boot, 7-10 the side doors, 11-15 lights with their panels, 16 on
// panels alone.
using tComponent = int;

enum tComponentGroup : int {
    COMPGROUP_PANEL = 0,
    COMPGROUP_WHEEL = 1,
    COMPGROUP_DOOR = 2,
    COMPGROUP_BONNET = 3,
    COMPGROUP_BOOT = 4,
    COMPGROUP_LIGHT = 5,
    COMPGROUP_ENGINE = 6,
};

// A light's index: two status bits each.
using eLights = int;

class CDamageManager {
public:
    static constexpr int kNumWheels = 4;
    static constexpr int kNumDoors = 6;  // 0 bonnet, 1 boot, 2-5 side doors
    static constexpr int kNumPanels = 8;
    static constexpr int kNumLights = 16;
    static constexpr uint8_t kWheelMax = 2, kDoorMax = 3;
    static constexpr unsigned kPanelMax = 3;
    // The damage a group takes per unit of a hit, by group.
    static const float G_aComponentDamage[7];

    CDamageManager();
    void ResetDamageStatus();

    // The group and index of a component; false (nothing written) for a
    // negative one.
    static bool GetComponentGroup(tComponent component, tComponentGroup* group, unsigned char* index);
    // True when the scaled damage was enough to break the part (above 70).
    bool ApplyDamage(tComponent component, float damage, float unused);
    // Each raises its part by one step unless it is at its maximum.
    bool ProgressWheelDamage(unsigned char wheel);
    bool ProgressDoorDamage(unsigned char door);
    bool ProgressPanelDamage(unsigned char panel);

    uint8_t GetEngineStatus() const { return m_engineStatus; }
    uint8_t GetWheelStatus(int wheel) const { return InRange(wheel, kNumWheels) ? m_wheelStatus[wheel] : 0; }
    uint8_t GetDoorStatus(int door) const { return InRange(door, kNumDoors) ? m_doorStatus[door] : 0; }
    void SetDoorStatus(int door, unsigned int status) {
        if (InRange(door, kNumDoors)) m_doorStatus[door] = static_cast<uint8_t>(status);
    }
    unsigned GetPanelStatus(int panel) const;
    void SetPanelStatus(int panel, unsigned int status);
    unsigned GetLightStatus(eLights light) const;
    void SetLightStatus(eLights light, unsigned int status);
    // The parts not intact: wheels, door slots, lights 0-3 and panels 0-6.
    int GetDamagedNumber() const;

    float m_wheelDamageEffect = 0.5f;
    uint8_t m_engineStatus = 0;
    uint8_t m_wheelStatus[kNumWheels] = {};
    uint8_t m_doorStatus[kNumDoors] = {};
    uint32_t m_lightStatus = 0;
    uint32_t m_panelStatus = 0;

private:
    static bool InRange(int i, int n) { return i >= 0 && i < n; }
};
