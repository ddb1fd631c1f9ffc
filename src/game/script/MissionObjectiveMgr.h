#pragma once
// interim(game/script): mission objectives; restart step only.

class CMissionObjectiveMgr {
public:
    static void Reset();
};
