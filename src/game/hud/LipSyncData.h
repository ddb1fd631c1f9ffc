#pragma once
// interim(game/hud): lip sync.

class LipSyncData {
public:
    static void Update();
};
