#pragma once
// interim(game/missions): mission objectives; restart step only.

class CMissionObjectiveMgr {
public:
    static void Reset();
};
