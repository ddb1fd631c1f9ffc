#pragma once
// What the folders below the minigames ask of them: whether one runs (the
// bumps, the pads, the physical step), the current minigame's number and
// whether it is running (the vehicles' damage and drive), whether it takes an object's
// collision as its own, a dart stuck where it struck (its sound and
// shadow), and whether a running race has a racer inside a rectangle (the
// collision store keeps its slots loaded). game/flow installs the
// minigames' answer once at start-up; until then none runs.
#include <cstdint>

class CEntity;
class CObject;
class CRect;
class CVector;

// The player's standing in the running race, for the HUD's race panel.
struct RaceStanding {
    int laps = 0, racers = 0;
    int playerLap = 0;  // laps the player has done
    int position = 0;
    bool playerFinished = false;
    bool arcadeFinished = false;  // an arcade race someone has finished
};

class IMinigameService {
public:
    virtual ~IMinigameService() = default;
    virtual bool MinigameActive() { return false; }
    // The current minigame's number (15 the race), 0 when there is none, and
    // whether it is running.
    virtual int CurrentMinigameNumber() { return 0; }
    virtual bool CurrentMinigameRunning() { return false; }
    // A participant of the running match ducks far enough that thrown
    // objects pass it.
    virtual bool MinigamePedDucking(const CEntity* ped) {
        (void)ped;
        return false;
    }
    // A participant of the running match that the match's AI drives.
    virtual bool DrivenByMinigameAI(const CEntity* ped) {
        (void)ped;
        return false;
    }
    virtual bool MinigameProcessCollision(CObject* object) {
        (void)object;
        return false;
    }
    virtual void DartStuck(const CVector& at, const CVector& normal) { (void)at, (void)normal; }
    virtual bool RacerInsideRect(const CRect& rect) {
        (void)rect;
        return false;
    }
    // The running minigame's number (the HUD moves its texts for some), 0
    // for none.
    virtual int ActiveMinigame() { return 0; }
    // The current minigame shows its completion screen (doors stay shut).
    virtual bool ShowingCompletion() { return false; }
    // The completion screen is the plain, less garish kind: the HUD's
    // large subtitles and help texts stay up beside it.
    virtual bool CompletionLessGarish() { return false; }
    // The player's own initials hold the top entry of an arcade table.
    virtual bool PlayerHoldsTopScore(int table) {
        (void)table;
        return false;
    }
    // False when no race runs.
    virtual bool GetRaceStanding(RaceStanding& out) {
        (void)out;
        return false;
    }
    // The game time (ms) at which a racer of the running race last passed
    // a boost point; false when it has passed none.
    virtual bool RacerBoostTime(const CEntity* racer, uint32_t& out) {
        (void)racer, (void)out;
        return false;
    }
    // Where a script has the radar's maps show the player while the race
    // is the current minigame; false when it has not.
    virtual bool RacePlayerPosOverride(CVector& out) {
        (void)out;
        return false;
    }
    // The volume and pan the running race gives a sound at a place while
    // the player drives an arcade car (volume table as the sound's); false
    // otherwise.
    virtual bool ArcadeRaceVolPan(const CVector& at, int volumeTable, int& volume, int& pan) {
        (void)at, (void)volumeTable, (void)volume, (void)pan;
        return false;
    }
};

// Null puts the resting answer back.
void SetMinigameService(IMinigameService* minigames);
IMinigameService& MinigameService();
