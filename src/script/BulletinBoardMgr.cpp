/*
 * Logs the bulletin board's set-up and update calls and changes no state.
 */
#include "script/BulletinBoardMgr.h"

#include "core/CallLog.h"

void CBulletinBoardMgr::Initialise() {
    calllog::Call("CBulletinBoardMgr::Initialise");
}

void CBulletinBoardMgr::Update() {
    calllog::Call("CBulletinBoardMgr::Update");
}
