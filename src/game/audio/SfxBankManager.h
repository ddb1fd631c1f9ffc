#pragma once
// interim(game/audio): the loading music is empty; no sound bank is known,
// so every bank name gives -1.

#include <cstdint>

class cSfxBankManager {
public:
    static void StartDVDLoadingMusic();
    // The loading music is empty.
    static void StopDVDLoadingMusic() {}
    // interim(game/audio): no banks are held, so an area change has none
    // to swap.
    static void AreaTransition() {}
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
        return ms_bInterimBanksLoaded;
    }
    // interim(game/audio): the answer IsBankLoaded gives every bank.
    static inline bool ms_bInterimBanksLoaded = true;
    static void LoadManualBank(int bank, bool, bool);
    static void UnLoadManualBank(int bank, bool, bool);
    static bool TransferPropToWeaponUnload(int bank, int model);
    // interim(game/audio): no weapon has a bank yet (-1 none); a timed load
    // only names itself.
    static int GetWeaponBankIndex(int model) {
        (void)model;
        return -1;
    }
    static void TimedBankLoad(int bank, int ms, bool);
};
