#pragma once
// interim(game/progress): the bulletin board.

class CBulletinBoardMgr {
public:
    static void Initialise();
    static void Update();
};
