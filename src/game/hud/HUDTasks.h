#pragma once
// The player's "what next" button (component 48, "Tasks"): off a mission
// each press of button 2 names the next mission or secondary task on offer
// for 1.5 s, its radar icon beside it, and flashes its blip alone; on a
// mission each press names the next uncompleted objective and flashes all
// objective blips. A press after the display ran out names the same task
// again.
#include <cstdint>

#include "game/hud/HUDComponent.h"

class HUDTasks : public HUDComponent {
public:
    enum DisplayType : int32_t { kNothing = 0, kMission = 1, kSecondary = 2, kObjective = 3 };
    static constexpr float kDisplaySeconds = 1.5f;

    HUDTasks();
    // The record holds nothing the component reads.
    void ReadFromArchive(BinArchive&) override {}
    void Reset() override;
    void Draw() override;

    // One frame without drawing: the press, the timer. Draw draws after it.
    void Update();

    static bool IsMissionOnRadar(int mission);
    static bool IsSecondaryOnRadar(int mission);
    void SetMissionDisplayed(int mission);
    void SetSecondaryDisplayed(int mission);
    void SetObjectiveDisplayed(int objective);
    void ClearTaskDisplayed();
    void FindNextAvailableTask();
    void FindNextAvailableObjective();
    static bool IsValidObjective(int objective);
    void EnsureCurrentDisplayedIsValid();

    int32_t m_nDisplayType = kNothing;
    float m_fDisplayTimer = -1.0f;
    int32_t m_nMission = -1, m_nMissionIcon = -1;
    int32_t m_nSecondary = -1, m_nSecondaryIcon = -1;
    int32_t m_nObjective = -1;
    int32_t m_nLastTask = -1;

private:
    void DrawTaskMissionText(int icon, const char16_t* text) const;
    void DrawTaskObjectiveText(const char16_t* text) const;
};
