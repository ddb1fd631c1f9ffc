#include "game/vehicles/CarGenerators.h"

#include "base/CallLog.h"

void CTheCarGenerators::Init() {
    calllog::Call("CTheCarGenerators::Init");
}

void CTheCarGenerators::Update() {
    calllog::Call("CTheCarGenerators::Update");
}
