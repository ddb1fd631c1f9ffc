/*
 * Stores which object answers for collectibles; a reference fetched earlier does not follow a
 * later change.
 */
#include "game/core/Collectibles.h"

namespace {

ICollectibles sNoCollectibles;
ICollectibles* sCollectibles = &sNoCollectibles;

}  // namespace

void SetCollectibles(ICollectibles* collectibles) {
    sCollectibles = collectibles != nullptr ? collectibles : &sNoCollectibles;
}
ICollectibles& Collectibles() { return *sCollectibles; }
