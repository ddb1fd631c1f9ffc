/*
 * Init and Term just log their names, so neither needs the other.
 */
#include "hud/SubtitleMgr.h"

#include "core/CallLog.h"

void SubtitleMgr::Init() {
    calllog::Call("SubtitleMgr::Init");
}

void SubtitleMgr::Term() {
    calllog::Call("SubtitleMgr::Term");
}
