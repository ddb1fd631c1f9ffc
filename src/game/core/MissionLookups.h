#pragma once
// What the folders below the missions look up of them: a mission's number
// by its name or by its name's key (point lists, the player's accuracy
// missions, the social rules), and whether a ped stands for a mission's
// character trigger (and so stays when the streets are cleared). game/flow
// installs the missions' answer once at start-up; until then there is no
// mission (-1) and no trigger.
#include <cstdint>

class CPed;

class IMissionLookups {
public:
    virtual ~IMissionLookups() = default;
    // The number of the mission of that name, -1 for none.
    virtual int FindMission(const char* name) {
        (void)name;
        return -1;
    }
    // The same by the name's key; key 0 names none.
    int FindMissionByKey(uint32_t key) { return key != 0 ? MissionByKey(key) : -1; }
    virtual bool IsCharacterTrigger(const CPed* ped) {
        (void)ped;
        return false;
    }

protected:
    // Asked for a key other than 0 only.
    virtual int MissionByKey(uint32_t key) {
        (void)key;
        return -1;
    }
};

// Null puts the resting answer back.
void SetMissionLookups(IMissionLookups* lookups);
IMissionLookups& MissionLookups();
