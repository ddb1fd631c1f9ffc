#pragma once
// What the character and vehicle triggers and the special entities ask of
// the mission manager, in one place so that each asks it the same way.
// Missions are named by index (-1 none); an index outside the table names
// no mission and reads as never passed, never running and not hidden.

namespace triggermission {

// The mission whose name hashes (upper case) to the key, -1 when none.
int FindMissionByKey(unsigned int key);
// Whether the mission has been passed (its success count above 0).
bool IsPassed(int mission);
// The mission the primary run instance is on, -1 when it runs none.
int PrimaryMission();
// Whether the player hid the mission from the radar in the task list.
bool IsHiddenFromRadar(int mission);
// Whether a trigger of the mission shows now; with onlyIdle only while no
// mission runs.
bool ShouldShowTrigger(int mission, bool onlyIdle);
// Starts the mission (the vehicle trigger's outcome).
void MissionStart(int mission, bool force);
// The mission's title text key, null when it has none.
const char* TitleKey(int mission);

}  // namespace triggermission
