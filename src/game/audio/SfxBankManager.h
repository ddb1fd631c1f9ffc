#pragma once
// interim(game/audio): the loading music is empty; no sound bank is known,
// so every bank name gives -1.

class cSfxBankManager {
public:
    static void StartDVDLoadingMusic();
    static int GetBankIndex(const char* name) { (void)name; return -1; }
};
