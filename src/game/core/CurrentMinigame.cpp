/*
 * Keeps the source of the minigame state, replaced by a static idle one when null is given.
 */
#include "game/core/CurrentMinigame.h"

namespace {

ICurrentMinigame sNoMinigame;
ICurrentMinigame* sCurrentMinigame = &sNoMinigame;

}  // namespace

void SetCurrentMinigame(ICurrentMinigame* minigame) {
    sCurrentMinigame = minigame != nullptr ? minigame : &sNoMinigame;
}
ICurrentMinigame& CurrentMinigame() { return *sCurrentMinigame; }
