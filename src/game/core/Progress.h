#pragma once
// The player's progress answers several services of the folders below it:
// the game's time, the missions' state, the collectibles, the pickups, the
// gift requirements and what it keeps of the player. IProgress joins them
// so that one answer (game/progress's, or a test's double) is installed
// for all of them at once; game/flow installs the game's once at start-up.
#include "game/core/Collectibles.h"
#include "game/core/GameTime.h"
#include "game/core/GiftRequirementTable.h"
#include "game/core/MissionProgress.h"
#include "game/core/PickupPlacement.h"
#include "game/core/PlayerProgress.h"

class IProgress : public IGameTime,
                  public IMissionProgress,
                  public ICollectibles,
                  public IPickupPlacement,
                  public IGiftRequirementTable,
                  public IPlayerProgress {};

// The resting answers of them all: noon, unpaused, no season, chapter 0,
// no mission, no collectible, pickup or gift table. Doubles derive from it
// and override what they change.
class NoProgress : public IProgress {};

// Installs the answer as each of the services; null puts every resting
// answer back.
void SetProgress(IProgress* progress);
