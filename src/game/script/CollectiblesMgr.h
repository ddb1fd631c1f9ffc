#pragma once
// interim(game/script): collectibles; none are read yet.

class CCollectiblesMgr {
public:
    static void Initialise();
    static void SetAllTypeAvailable(int type, bool available);
};
