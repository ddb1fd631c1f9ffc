#pragma once
// interim: the player record; nothing to clear yet.

class CPlayerInfo {
public:
    static void Clear();
};
