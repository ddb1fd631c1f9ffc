/*
 * Declares the audio side of IGameAudio, so that code knowing only the interface can start sounds,
 * load banks and steer emitters. The class has no fields: what a call changes lives in the
 * managers behind it, and TheGameAudio() supplies the shared object.
 */
#pragma once
// The sounds the lower folders start, played by the sound effects manager.
#include "game/core/GameAudio.h"

class CGameAudioImpl final : public IGameAudio {
public:
    void PlaySoundAt(const char* name, const CVector& at) override;
    void PlayLightBreak(const CVector& at) override;
    int EmitterId(const char* name) override;
    int BankIndex(const char* name) override;
    void LoadingMusic(bool playing) override;
    void PrepareForAreaTransition() override;
    void SwapAreaBanks() override;
    void SetTriggerIndex(uint32_t nameHash, int index) override;
    void PlayFootStep(uint32_t sound, const FootstepWalker& walker, int volumeTable) override;
    // May return null, and does so whenever the effects manager object does not exist.
    SFXItem* PlaySound(uint32_t sound, const CVector* at, int volumeTable, bool byPlayer) override;
    float VolumeTableReach(int table) override;
    void LoadManualBank(int bank, bool a, bool b) override;
    void UnLoadManualBank(int bank, bool a, bool b) override;
    bool IsBankLoaded(int bank) override;
    void TimedBankLoad(int bank, int ms, bool a) override;
    bool TransferPropToWeaponUnload(int bank, int model) override;
    int WeaponBankIndex(int model) override;
    void ToggleObjectEmitter(CObject* object, bool on) override;
    // Here a marks a mission's source, b and c become the offer's valueA and valueB, and d is
    // passed as its flag.
    void SetClosestStreamedEmitter(uint32_t stream, float distanceSquared, const CVector& at, float share,
                                   int volumeTable, bool a, uint16_t b, uint16_t c, bool d) override;
};

// The one instance game/flow installs.
CGameAudioImpl& TheGameAudio();
