#pragma once
// What the spray tags and TV shows (game/weapons) read of the folders above
// them: the tagging mission's state, the gang zones' triggers, the
// trigger a tag location was placed by, and whether the camera draws its
// wide-screen bars. game/flow installs the answer once at start-up; until
// then no mission exists, no zone contains a point and the camera is plain.
#include "base/Vector.h"

class Trigger;

class ITagServices {
public:
    virtual ~ITagServices() = default;
    // The number of the mission of that name, -1 for none.
    virtual int FindMission(const char* name) const {
        (void)name;
        return -1;
    }
    // Whether the primary mission instance runs that mission now.
    virtual bool MissionRunningInPrimary(int mission) const {
        (void)mission;
        return false;
    }
    // Whether that mission's state record counts a pass.
    virtual bool MissionPassed(int mission) const {
        (void)mission;
        return false;
    }
    // Whether the trigger of that name contains the point in 2D; a trigger
    // that does not exist contains none.
    virtual bool ZoneContains(const char* name, const CVector& point) const {
        (void)name, (void)point;
        return false;
    }
    // The kind of world-data load that made the trigger (2: a mission's
    // script), -1 for none.
    virtual int TriggerKind(const Trigger* trigger) const {
        (void)trigger;
        return -1;
    }
    // The trigger's index in the trigger manager, -1 for none.
    virtual int TriggerIndex(const Trigger* trigger) const {
        (void)trigger;
        return -1;
    }
    // The camera draws its wide-screen (cinematic) bars.
    virtual bool WideScreen() const { return false; }
};

// Null puts the resting answer back.
void SetTagServices(ITagServices* services);
ITagServices& TagServices();
