#pragma once
// interim(game/audio): the loading music is empty.

#include <cstdint>

class cSfxBankManager {
public:
    static void StartDVDLoadingMusic();
    // interim(game/audio): no bank table yet; every name gives -1 (none).
    static int16_t GetBankIndex(const char* name) {
        (void)name;
        return -1;
    }
    // interim(game/audio): no banks are held; loading and unloading only
    // name themselves, every bank reads as loaded and no weapon takes over
    // a prop's bank.
    static bool IsBankLoaded(int bank) {
        (void)bank;
        return true;
    }
    static void LoadManualBank(int bank, bool, bool);
    static void UnLoadManualBank(int bank, bool, bool);
    static bool TransferPropToWeaponUnload(int bank, int model);
};
