#pragma once
// The missions' state as the folders below them read and steer it: the top
// running mission's kind, whether a mission runs (and whether the top one
// handles the clock, or is a class), holding both mission instances, and
// whether a mission has been passed or reached. game/progress answers from
// the mission manager (part of the player's progress, Progress.h); until
// then no mission runs and none has been passed.
#include <cstdint>

class CTexture;

// The running mission's count-down as the HUD's timer shows it: enabled,
// paused, the seconds left and the whole duration in milliseconds.
struct ObjectiveTimerView {
    bool enabled = false;
    bool paused = false;
    float remainingSeconds = 0.0f;
    uint32_t durationMs = 0;
};

// What the tasks HUD reads of one mission: its record's type and
// exclusion word and its state flags; not valid for a number that names no
// mission.
struct MissionTaskFacts {
    bool valid = false;
    int type = -1;
    int exclusion = 0;
    uint8_t stateFlags = 0;
};

class IMissionProgress {
public:
    virtual ~IMissionProgress() = default;
    // The kind of the top running mission's record, -1 when none runs.
    virtual int TopMissionKind() const { return -1; }
    // Whether either mission instance is on a mission, and whether the top
    // one runs a mission whose record says it handles the clock (the clock
    // stands then).
    virtual bool OnMission() const { return false; }
    virtual bool TopMissionHandlesClock() const { return false; }
    // Holds or lets go both mission instances (a store screen open holds
    // them).
    virtual void PauseMissions(bool on) { (void)on; }
    // Whether the mission of that number has been passed (its state record
    // counts a success).
    virtual bool MissionCompleted(int mission) const {
        (void)mission;
        return false;
    }
    // Whether the mission of that number is reached: its state record
    // counts a success or a forced completion, or (orRunning) a run
    // instance runs it now. A number that names no mission is never reached.
    virtual bool MissionReached(int mission, bool orRunning) const {
        (void)mission, (void)orRunning;
        return false;
    }
    // Whether the player is on a class mission.
    virtual bool OnClassMission() const { return false; }
    // Whether a tutorial pause holds the game (the HUD's flashes then run
    // on the pause-mode clock).
    virtual bool TutorialPaused() const { return false; }
    // The objective timer; none runs without the missions.
    virtual ObjectiveTimerView ObjectiveTimer() const { return {}; }
    // A running mission's own icon for a model, null when none has one.
    virtual CTexture* RunningMissionModelTexture(int model) const {
        (void)model;
        return nullptr;
    }
    // The tasks HUD's questions: how many missions the table holds, one
    // mission's facts, whether the player is on a minigame mission, the
    // radar icon of an offered mission's trigger (-1 none) and the text key
    // of its title (null none).
    virtual int MissionCount() const { return 0; }
    virtual MissionTaskFacts TaskFacts(int mission) const {
        (void)mission;
        return {};
    }
    virtual bool OnMinigameMission() const { return false; }
    virtual int RadarIconForActiveMission(int mission) const {
        (void)mission;
        return -1;
    }
    virtual const char* MissionTitleKey(int mission) const {
        (void)mission;
        return nullptr;
    }
    // The current objectives: whether an index names one that is held and
    // not hidden; the next uncompleted one after an index (-1: from the
    // start), -1 when none follows; its text, false without one.
    virtual bool ObjectiveShown(int index) const {
        (void)index;
        return false;
    }
    virtual int NextUncompletedObjective(int after) const {
        (void)after;
        return -1;
    }
    virtual bool ObjectiveText(int index, char16_t* buffer, int size) const {
        (void)index, (void)buffer, (void)size;
        return false;
    }
    // A texture of a running mission's dictionary, null when none has it.
    virtual CTexture* RunningMissionTexture(const char* name, const char* mask) const {
        (void)name, (void)mask;
        return nullptr;
    }
};

// Null puts the resting answer back.
void SetMissionProgress(IMissionProgress* missions);
IMissionProgress& MissionProgress();
