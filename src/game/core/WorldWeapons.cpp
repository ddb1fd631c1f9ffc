/*
 * Hands the door and explosion calls to an installed object it does not delete.
 */
#include "game/core/WorldWeapons.h"

namespace {

NoWorldWeapons sNoWeapons;
IWorldWeapons* sWeapons = &sNoWeapons;

}  // namespace

void SetWorldWeapons(IWorldWeapons* weapons) { sWeapons = weapons != nullptr ? weapons : &sNoWeapons; }
IWorldWeapons& WorldWeapons() { return *sWeapons; }
