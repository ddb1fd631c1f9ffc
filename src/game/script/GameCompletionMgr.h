#pragma once
// interim(game/script): the completion percentage.

class CGameCompletionMgr {
public:
    static void Initialise();
};
