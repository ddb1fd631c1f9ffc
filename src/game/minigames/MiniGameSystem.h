#pragma once
// The front door through which the rest of the game reaches the dodgeball
// match without knowing its type: the frame updates it, the object, ped,
// weapon, speech and HUD parts ask whether a match runs and defer to it for
// ducking and throw targets, and the scripts make, start, pause and end it.
// Without a match everything here does nothing or answers false (0).
class CEntity;
class CObject;
class CPhysical;
class CVector;
struct CMiniGamePedInfo;

// A dart stuck in something: the darts game, when it is current, plays the
// hit or the miss and leaves the dart's shadow and its score.
void MGDartsPlaySound(const CVector& at);
void MGDartsAddShadow(const CVector& at, const CVector& normal);

class CMiniGameSystem {
public:
    // A new match; refused (false) while one exists, so that no class is
    // registered twice.
    static bool InitDodgeball();
    // Ends and deletes the match.
    static void Term();
    static void Start(const char* name, bool useAIOpponent);
    static void End();
    static void Update();
    // The match's Active flag: true from its start until it is deleted.
    static bool IsActive();
    static bool IsPedDucking(const CEntity* entity);
    // A participant of the running match other than the player: its
    // match AI, not its own targeting, chooses what it aims at.
    static bool IsDrivenByDodgeballAI(const CEntity* entity);
    // Clamps a throw's target into twice the court around its centre.
    static void AdjustWeaponFirePos(CVector& start, CVector& target, CEntity* entity);
    // One frame of a moving projectile object; true when its own move and
    // turn are done here.
    static bool ProcessCollision(CObject* object);
    static void SetPaused(bool paused);
    static void SetEnableCamera(bool on);
    static void SetEnableHud(bool on);
    static void SetPed(const CMiniGamePedInfo& info);
    static void SetHelp(bool on);
    // -1 while undecided, 0 or 1; 0 without a match.
    static int GetWinningTeam();
};
