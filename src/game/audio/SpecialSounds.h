#pragma once
// The fire alarm (inside a 2D alarm, outside six positional bells) and the
// special sounds at fixed game times: the school bells, the town chime and
// the heartbeat while the player hides.
#include <cstdint>
#include <string>

#include "base/Vector.h"
#include "game/core/SFXItem.h"

class ScreamFireAlarm {
public:
    static constexpr int kBells = 6;
    static const CVector AlarmPosList[kBells];

    void StartFireAlarm();
    void StopFireAlarm();
    void ServiceFireAlarm();
    void StartExteriorAlarm();
    bool Started() const { return m_bStarted; }
    int LiveItems() const;

private:
    void PlayInterior();

    SFXItemPtr m_aItems[kBells];
    bool m_bStarted = false;
    int m_nBank = -1;
    bool m_bInside = false;
    bool m_bWasInside = false;
};

class SpecialSounds {
public:
    enum : uint8_t {
        kHeartbeatPlayed = 0x01,
        kHeartbeatBank = 0x02,
        kInBusinessArea = 0x04,
        kInSchoolArea = 0x08,
        kTownClockBank = 0x10,
        kChimePlayed = 0x20,
        kSchoolClockBank = 0x40,
        kBellPlayed = 0x80,
    };
    void Service();
    // The chime's sound name at an hour (0 to 23): "Clock Tower " and the
    // hour on a 12-hour face in two digits.
    static std::string ChimeName(int hour);
    // The school bell of a window's hour; null outside the three.
    static const char* BellName(int hour);
    uint8_t Flags() const { return m_nFlags; }

private:
    void ServiceBells(int hour, int minute);
    void ServiceChime(int hour, int minute);
    void ServiceHeartbeat();
    uint8_t m_nFlags = 0;
};
