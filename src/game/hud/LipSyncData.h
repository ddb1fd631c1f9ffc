#pragma once
// interim: lip sync.

class LipSyncData {
public:
    static void Update();
};
