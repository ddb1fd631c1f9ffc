/*
 * Stores which object answers mission lookups; it is not owned, and is never deleted here.
 */
#include "game/core/MissionLookups.h"

namespace {

IMissionLookups sNoMissionLookups;
IMissionLookups* sMissionLookups = &sNoMissionLookups;

}  // namespace

void SetMissionLookups(IMissionLookups* lookups) {
    sMissionLookups = lookups != nullptr ? lookups : &sNoMissionLookups;
}
IMissionLookups& MissionLookups() { return *sMissionLookups; }
