#include "game/progress/BulletinBoardMgr.h"

#include "base/Trace.h"

void CBulletinBoardMgr::Initialise() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Initialise");
}

void CBulletinBoardMgr::Update() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Update");
}
