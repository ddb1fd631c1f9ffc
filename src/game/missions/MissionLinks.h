#pragma once
// What a mission's set-up, end and prompt ask of the game around them: each
// is one call, named after what it does. The default answers trace the call
// and do the part the services below the missions can (attitudes,
// population, player safety, input); the rest waits for its owners.
// game/flow installs the game's own for what lies above (the game logic's
// failure and revival).
class DialogBoxType;

class IMissionLinks {
public:
    virtual ~IMissionLinks() = default;
    // The player record's on-mission flag (0x10) cleared.
    virtual void ClearPlayerMissionFlag();
    // The mission title shown under the graphics lock.
    virtual void ShowTitle(const char* titleKey);
    virtual void LoadMissionText(const char* missionName, bool secondary);
    // Set-up: conversations ended, attitudes reset, allies dismissed when
    // asked, the hiding player placed, the player's settings and the
    // camera's rotation limit reset.
    virtual void PrepareWorldForMission(bool dismissAllies);
    // The player's line after a pass.
    virtual void SayMissionPassed(int mission);
    // Cleanup: camera, player safety and input, counters, population,
    // audio banks, punishment switches, objectives (primary), radar.
    virtual void RestoreWorldAfterMission(int mission, bool primary);
    virtual void SetInputEnabledFromAreaTransitions(bool on);
    // Stops the player's node of that path when he plays it.
    virtual void StopPlayerNode(const char* path);
    virtual void GameLogicMissionFail(bool busted, bool knockedOut, bool extra);
    virtual void ResurrectPlayer(bool atMissionStart);
    virtual void UnlockPlayerUpgrade(int slot, int mission);
    // The screen is covered before set-up: the music holds still.
    virtual void ScreenCovered();
    virtual void CleanupMissionAudio();
    virtual void DrawDialog(const DialogBoxType& dialog);
    // Every radar icon unlocked, then icon 9 locked when asked.
    virtual void SetRadarIconsForMission(bool lockIcon9);
};

// Null puts the default links back.
void SetMissionLinks(IMissionLinks* links);
IMissionLinks& MissionLinks();
