#pragma once
// The player's progress as the stages install it for the folders below it
// (the clock, the class schedule, the statistics' mission counts, the
// player's safety); null puts the stand-still answers back.
#include "game/core/Progress.h"
#include "game/progress/ProgressImpl.h"

inline void InstallProgress() { SetProgress(&TheProgress()); }
inline void RemoveProgress() { SetProgress(nullptr); }
