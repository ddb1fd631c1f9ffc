#pragma once
// interim(game/script): the bulletin board.

class CBulletinBoardMgr {
public:
    static void Initialise();
    static void Update();
};
