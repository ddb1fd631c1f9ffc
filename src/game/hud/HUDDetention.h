#pragma once
// The HUD's detention element: the trouble meter's message naming the
// offence and the points it added.
// interim(game/hud): the element is not drawn; it keeps the last message
// it was given and how many it was given.
#include <cstdint>
#include <string>

class HUDDetention {
public:
    static HUDDetention& Get();

    // The crime's text key and the points added; immediate shows it at
    // once rather than with the meter's pulse.
    void SetPunishmentPointsAddedMessage(const char* crimeName, int points, bool immediate);

    const std::string& GetLastCrimeName() const { return m_LastCrimeName; }
    int GetLastPoints() const { return m_nLastPoints; }
    bool GetLastImmediate() const { return m_bLastImmediate; }
    uint32_t GetMessageCount() const { return m_nMessageCount; }
    void Reset() { *this = HUDDetention(); }

private:
    std::string m_LastCrimeName;
    int m_nLastPoints = 0;
    bool m_bLastImmediate = false;
    uint32_t m_nMessageCount = 0;
};
