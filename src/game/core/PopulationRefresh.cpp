/*
 * Keeps one replaceable receiver for the population step; the default's empty method lets scene
 * loads call it unconditionally.
 */
#include "game/core/PopulationRefresh.h"

namespace {

IPopulationRefresh sNoPopulationRefresh;
IPopulationRefresh* sPopulationRefresh = &sNoPopulationRefresh;

}  // namespace

void SetPopulationRefresh(IPopulationRefresh* refresh) {
    sPopulationRefresh = refresh != nullptr ? refresh : &sNoPopulationRefresh;
}
IPopulationRefresh& PopulationRefresh() { return *sPopulationRefresh; }
