#include "game/visuals/ProjectedShadows.h"

#include "base/CallLog.h"

void CProjectedShadows::init() {
    calllog::Call("CProjectedShadows::init");
}

void CProjectedShadows::render() {
    calllog::Call("CProjectedShadows::render");
}
