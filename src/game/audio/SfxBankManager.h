#pragma once
// interim: the loading music is empty.

class cSfxBankManager {
public:
    static void StartDVDLoadingMusic();
};
