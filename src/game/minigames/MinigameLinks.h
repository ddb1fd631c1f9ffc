#pragma once
// What the minigames ask of the folders beside and above them (the player's
// progress, the missions, punishment, the front end): each is one call,
// named after what it does. The defaults trace the call and answer as a
// game with no progress would; game/flow installs the game's own.
class IMinigameLinks {
public:
    virtual ~IMinigameLinks() = default;
    // Both suspension flags of the punishment system.
    virtual void SuspendPunishment(bool on);
    virtual void ResetObjectives();
    // A negative time puts the default back.
    virtual void SetObjectiveReminderTime(float seconds);
    // Holds the objective's clock while a game's question is asked.
    virtual void SetObjectiveTimePaused(bool paused);
    // The population's and traffic's overrides ended, the points of
    // interest on again, no ped type disabled.
    virtual void RestoreWorld();
    // The player's current grade step of a class, and its failed mark.
    virtual int ClassGrade(int classId);
    virtual void SetClassFailed(int classId, bool failed);
    virtual bool MiniObjectiveComplete(int objective);
    virtual void SetMiniObjectiveComplete(int objective);
    virtual int StatAsInt(int stat);
    virtual void SetStatAsInt(int stat, int value);
    // A front-end menu covers the game (a box cannot be answered then), and
    // the front end's minigame-information flag.
    virtual bool MenuShowing();
    virtual void SetMiniGameInfoActive(bool on);
    // A two-player match's winner (0 or 1) for the tournament's score.
    virtual void MatchWon(int player);
    // A level match: a win for each player, each listed with the game
    // played. The default reports both players' wins.
    virtual void MatchWonByBoth();
    // The game-type screen's selected game is told the sub-game (a map)
    // its match was decided on.
    virtual void SetGameTypeSubGame(int value);
};

// Null puts the defaults back.
void SetMinigameLinks(IMinigameLinks* links);
IMinigameLinks& MinigameLinks();
