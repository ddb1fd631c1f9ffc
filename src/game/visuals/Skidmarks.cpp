#include "game/visuals/Skidmarks.h"

#include "base/CallLog.h"

void Skidmarks::Init() {
    calllog::Call("Skidmarks::Init");
}

void Skidmarks::Update() {
    calllog::Call("Skidmarks::Update");
}

void Skidmarks::Render() {
    calllog::Call("Skidmarks::Render");
}
