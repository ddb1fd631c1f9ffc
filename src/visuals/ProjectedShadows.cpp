/*
 * Logs projected-shadow set-up and rendering; no shadow is drawn here.
 */
#include "visuals/ProjectedShadows.h"

#include "core/CallLog.h"

void CProjectedShadows::init() {
    calllog::Call("CProjectedShadows::init");
}

void CProjectedShadows::render() {
    calllog::Call("CProjectedShadows::render");
}
