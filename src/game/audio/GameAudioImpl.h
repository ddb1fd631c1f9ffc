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
    void PlayFootStep(uint32_t sound, const CVector& at, int volumeTable, float depth, int liquid) override;
};

// The one instance game/flow installs.
CGameAudioImpl& TheGameAudio();
