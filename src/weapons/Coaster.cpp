/*
 * Logs coaster updates and rendering; nothing moves or is drawn.
 */
#include "weapons/Coaster.h"

#include "core/CallLog.h"

void Coaster::Update() {
    calllog::Call("Coaster::Update");
}

void Coaster::Render() {
    calllog::Call("Coaster::Render");
}
