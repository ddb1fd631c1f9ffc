#pragma once
// interim(game/audio): the loading music is empty.

class cSfxBankManager {
public:
    static void StartDVDLoadingMusic();
};
