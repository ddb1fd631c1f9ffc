#include "game/weapons/Tagging.h"

#include "base/CallLog.h"

void Tagging::Init() {
    calllog::Call("Tagging::Init");
}

void Tagging::Update() {
    calllog::Call("Tagging::Update");
}

void Tagging::Render(bool inMirror) {
    calllog::Call("Tagging::Render", inMirror);
}
