/*
 * Holds the one IMinigameLinks object that the minigames reach through MinigameLinks(), and gives
 * the interface its default behaviour. Until SetMinigameLinks installs another object, calls go to
 * s_Defaults, which answers queries with 0 or false and changes no game state.
 */
#include "game/minigames/MinigameLinks.h"

#include "base/Trace.h"

namespace {
IMinigameLinks s_Defaults;
IMinigameLinks* s_pLinks = &s_Defaults;
}  // namespace

void IMinigameLinks::SuspendPunishment(bool on) { MARROWFEN_TRACE("MinigameLinks::SuspendPunishment", on); }
void IMinigameLinks::ResetObjectives() { MARROWFEN_TRACE("MinigameLinks::ResetObjectives"); }
void IMinigameLinks::SetObjectiveReminderTime(float seconds) {
    MARROWFEN_TRACE("MinigameLinks::SetObjectiveReminderTime", seconds);
}
void IMinigameLinks::SetObjectiveTimePaused(bool paused) {
    MARROWFEN_TRACE("MinigameLinks::SetObjectiveTimePaused", paused);
}
void IMinigameLinks::RestoreWorld() { MARROWFEN_TRACE("MinigameLinks::RestoreWorld"); }
int IMinigameLinks::ClassGrade(int) { return 0; }
void IMinigameLinks::SetClassFailed(int classId, bool failed) {
    MARROWFEN_TRACE("MinigameLinks::SetClassFailed", classId, failed);
}
bool IMinigameLinks::MiniObjectiveComplete(int) { return false; }
void IMinigameLinks::SetMiniObjectiveComplete(int objective) {
    MARROWFEN_TRACE("MinigameLinks::SetMiniObjectiveComplete", objective);
}
int IMinigameLinks::StatAsInt(int) { return 0; }
void IMinigameLinks::SetStatAsInt(int stat, int value) { MARROWFEN_TRACE("MinigameLinks::SetStatAsInt", stat, value); }
bool IMinigameLinks::MenuShowing() { return false; }
void IMinigameLinks::SetMiniGameInfoActive(bool) {}
void IMinigameLinks::MatchWon(int player) { MARROWFEN_TRACE("MinigameLinks::MatchWon", player); }
// Reports through the virtual MatchWon, so an installed object that overrides MatchWon alone still
// receives both wins, player 0 first.
void IMinigameLinks::MatchWonByBoth() {
    MatchWon(0);
    MatchWon(1);
}

void IMinigameLinks::SetGameTypeSubGame(int value) { MARROWFEN_TRACE("MinigameLinks::SetGameTypeSubGame", value); }

// Keeps the bare pointer: the caller still owns the object and must install another, or null,
// before destroying it. Falling back to s_Defaults keeps the dereference in MinigameLinks() valid.
void SetMinigameLinks(IMinigameLinks* links) { s_pLinks = links != nullptr ? links : &s_Defaults; }
IMinigameLinks& MinigameLinks() { return *s_pLinks; }
