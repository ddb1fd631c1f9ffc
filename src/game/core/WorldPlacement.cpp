/*
 * Lends callers a reference to the placement object installed last, or to a do-nothing default
 * before that.
 */
#include "game/core/WorldPlacement.h"

namespace {

IWorldPlacement sNoWorldPlacement;
IWorldPlacement* sWorldPlacement = &sNoWorldPlacement;

}  // namespace

void SetWorldPlacement(IWorldPlacement* placement) {
    sWorldPlacement = placement != nullptr ? placement : &sNoWorldPlacement;
}
IWorldPlacement& WorldPlacement() { return *sWorldPlacement; }
