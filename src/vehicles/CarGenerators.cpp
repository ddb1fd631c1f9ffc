/*
 * Logs car-generator set-up and updates; no car is created here.
 */
#include "vehicles/CarGenerators.h"

#include "core/CallLog.h"

void CTheCarGenerators::Init() {
    calllog::Call("CTheCarGenerators::Init");
}

void CTheCarGenerators::Update() {
    calllog::Call("CTheCarGenerators::Update");
}
