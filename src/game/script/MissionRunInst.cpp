#include "game/script/MissionRunInst.h"

#include "base/CallLog.h"

void CMissionRunInst::RenderPrimary() {
    calllog::Call("CMissionRunInst::RenderPrimary");
}

void CMissionRunInst::RenderSecondary() {
    calllog::Call("CMissionRunInst::RenderSecondary");
}
