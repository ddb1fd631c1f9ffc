/*
 * Selects the object that answers point-of-interest calls; null selects the default, so the
 * getter's dereference holds.
 */
#include "game/core/PointsOfInterest.h"

namespace {

IPointsOfInterest sNoPointsOfInterest;
IPointsOfInterest* sPointsOfInterest = &sNoPointsOfInterest;

}  // namespace

void SetPointsOfInterest(IPointsOfInterest* pois) {
    sPointsOfInterest = pois != nullptr ? pois : &sNoPointsOfInterest;
}

IPointsOfInterest& PointsOfInterest() { return *sPointsOfInterest; }
