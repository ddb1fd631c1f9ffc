/*
 * Passes the player's defeat to whichever object was installed last, or to a do-nothing default.
 */
#include "game/core/PlayerDefeat.h"

namespace {

IPlayerDefeat sNoPlayerDefeat;
IPlayerDefeat* sPlayerDefeat = &sNoPlayerDefeat;

}  // namespace

void SetPlayerDefeat(IPlayerDefeat* defeat) { sPlayerDefeat = defeat != nullptr ? defeat : &sNoPlayerDefeat; }
IPlayerDefeat& PlayerDefeat() { return *sPlayerDefeat; }
