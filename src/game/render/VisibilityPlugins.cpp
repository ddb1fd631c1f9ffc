#include "game/render/VisibilityPlugins.h"

#include "base/CallLog.h"

void CVisibilityPlugins::Initialise() {
    calllog::Call("CVisibilityPlugins::Initialise");
}

void CVisibilityPlugins::RenderDrawFirstList() {
    calllog::Call("CVisibilityPlugins::RenderDrawFirstList");
}
