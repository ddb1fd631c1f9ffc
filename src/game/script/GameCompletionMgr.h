#pragma once
// interim: the completion percentage.

class CGameCompletionMgr {
public:
    static void Initialise();
};
