/*
 * Both visibility steps only record their names in the call log.
 */
#include "render/VisibilityPlugins.h"

#include "core/CallLog.h"

void CVisibilityPlugins::Initialise() {
    calllog::Call("CVisibilityPlugins::Initialise");
}

void CVisibilityPlugins::RenderDrawFirstList() {
    calllog::Call("CVisibilityPlugins::RenderDrawFirstList");
}
