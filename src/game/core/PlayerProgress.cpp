#include "game/core/PlayerProgress.h"

namespace {

IPlayerProgress sNoPlayerProgress;
IPlayerProgress* sPlayerProgress = &sNoPlayerProgress;

}  // namespace

// Ownership stays with the caller, who must install null or another object before destroying this
// one.
void SetPlayerProgress(IPlayerProgress* player) {
    sPlayerProgress = player != nullptr ? player : &sNoPlayerProgress;
}
IPlayerProgress& PlayerProgress() { return *sPlayerProgress; }
