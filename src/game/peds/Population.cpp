#include "game/peds/Population.h"

#include "base/CallLog.h"

void CPopulation::Initialise() {
    calllog::Call("CPopulation::Initialise");
}

void CPopulation::ReInitialise() {
    calllog::Call("CPopulation::ReInitialise");
}

void CPopulation::Update(bool full) {
    calllog::Call("CPopulation::Update", full);
}
