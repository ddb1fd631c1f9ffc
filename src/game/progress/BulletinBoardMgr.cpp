#include "game/progress/BulletinBoardMgr.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CBulletinBoardMgr::Initialise() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Initialise");
}

void CBulletinBoardMgr::Update() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Update");
}
