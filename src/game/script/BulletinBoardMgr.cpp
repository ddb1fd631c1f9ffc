/*
 * Logs each call by name and does nothing else; no board state exists.
 */
#include "game/script/BulletinBoardMgr.h"

#include "base/CallLog.h"

void CBulletinBoardMgr::Initialise() {
    calllog::Call("CBulletinBoardMgr::Initialise");
}

void CBulletinBoardMgr::Update() {
    calllog::Call("CBulletinBoardMgr::Update");
}
