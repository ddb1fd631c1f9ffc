/*
 * Installs one object behind six separate service pointers.
 */
#include "game/core/Progress.h"

// A null argument stays null through each base conversion, so every setter restores its own
// default.
void SetProgress(IProgress* progress) {
    SetGameTime(progress);
    SetMissionProgress(progress);
    SetCollectibles(progress);
    SetPickupPlacement(progress);
    SetGiftRequirementTable(progress);
    SetPlayerProgress(progress);
}
