#pragma once
// What the ball physics asks of the running match, in one place: whether a
// match is active, who takes part, who readied a catch, who ducks, who
// plays on which side, and the marks a hit leaves. Without a match every
// answer is "no".
#include <cstdint>

class CEntity;
class CPed;

namespace dodgeball_rules {

bool MatchActive();
bool IsParticipant(const CPed* ped);
// A participant's ducking share (0 to 1); 0 for anyone else.
float DuckingPercent(const CEntity* e);
// The participant readied a catch within the catch window.
bool ReadiedCatch(const CPed* ped);
// Hands the ball to the catcher and clears its catch stamp.
void Catch(CPed* ped);
bool SameTeam(const CEntity* a, const CEntity* b);
void MarkHitEnemy();
// Resets the hit participant's ducking and turn flags; true when it is the
// player's side's lead.
bool HitParticipant(CPed* ped);
bool IsFemale(const CPed* ped);

}  // namespace dodgeball_rules

namespace dodgeball_rules {

// The help screen the game asks for, and switching it off.
bool HelpShown();
void SetHelp(bool on);
// -1 while undecided or without a game.
int WinningTeam();

}  // namespace dodgeball_rules

struct DodgeballCamArena;
class CVector;

namespace dodgeball_rules {

// The court the camera frames; false without a game.
bool CameraArena(DodgeballCamArena& out);
// The points a camera track mask picks, in bit order; their count.
int CameraTrackPoints(uint32_t mask, CVector* out, int capacity);
// The player's targeting holds a target.
bool PlayerHasTarget();

}  // namespace dodgeball_rules

// Hands the match the arena camera's maker and mask, and the HUD's second
// line; the game's start-up calls it once.
void InstallDodgeballViews();
