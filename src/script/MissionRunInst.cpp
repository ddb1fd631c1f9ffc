/*
 * Logs the primary and secondary mission render passes separately and draws nothing.
 */
#include "script/MissionRunInst.h"

#include "core/CallLog.h"

void CMissionRunInst::RenderPrimary() {
    calllog::Call("CMissionRunInst::RenderPrimary");
}

void CMissionRunInst::RenderSecondary() {
    calllog::Call("CMissionRunInst::RenderSecondary");
}
