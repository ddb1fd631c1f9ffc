#pragma once
// interim(game/progress): the completion percentage.

class CGameCompletionMgr {
public:
    static void Initialise();
};
