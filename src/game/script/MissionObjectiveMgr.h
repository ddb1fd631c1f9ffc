#pragma once
// interim: mission objectives; restart step only.

class CMissionObjectiveMgr {
public:
    static void Reset();
};
