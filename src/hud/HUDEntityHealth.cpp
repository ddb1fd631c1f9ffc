/*
 * DrawIfVisible logs its own qualified name and does nothing more.
 */
#include "hud/HUDEntityHealth.h"

#include "core/CallLog.h"

void HUDEntityHealth::DrawIfVisible() {
    calllog::Call("HUDEntityHealth::DrawIfVisible");
}
