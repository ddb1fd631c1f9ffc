#pragma once
// interim: the bulletin board.

class CBulletinBoardMgr {
public:
    static void Initialise();
    static void Update();
};
