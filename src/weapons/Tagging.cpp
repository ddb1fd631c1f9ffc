/*
 * Logs tagging set-up, updates and rendering; the mirror flag is logged, not acted on.
 */
#include "weapons/Tagging.h"

#include "core/CallLog.h"

void Tagging::Init() {
    calllog::Call("Tagging::Init");
}

void Tagging::Update() {
    calllog::Call("Tagging::Update");
}

void Tagging::Render(bool inMirror) {
    calllog::Call("Tagging::Render", inMirror);
}
