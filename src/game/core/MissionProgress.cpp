/*
 * Swaps the object behind MissionProgress(); a reference fetched earlier keeps naming the object
 * it was taken from.
 */
#include "game/core/MissionProgress.h"

namespace {

IMissionProgress sNoMissionProgress;
IMissionProgress* sMissionProgress = &sNoMissionProgress;

}  // namespace

void SetMissionProgress(IMissionProgress* missions) {
    sMissionProgress = missions != nullptr ? missions : &sNoMissionProgress;
}
IMissionProgress& MissionProgress() { return *sMissionProgress; }
