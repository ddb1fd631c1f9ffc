#pragma once
// The match's tuning records come from the global tuning tree. One that is
// absent leaves its built-in values in play; whoever edits the data is told
// so once per kind of record, with the name that was asked for.

// The global records, then those asked for by name (a ball's own physics,
// a court player's personality and difficulty).
enum class DodgeballRecord { Game, Camera, Physics, BallPhysics, Personality, Difficulty, Count };

// Says on stderr, the first time for its kind, that the record `kind`
// (and `name`, where one was asked for by name) is not in the tuning tree.
void SayDodgeballRecordMissing(DodgeballRecord kind, const char* name = nullptr);

// Every kind may be said again, as at the start of a run (tests).
void ForgetSaidDodgeballRecords();
