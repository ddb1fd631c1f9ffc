#include "game/core/GameAudio.h"

namespace {

class NoAudio final : public IGameAudio {
public:
    void PlaySoundAt(const char*, const CVector&) override {}
    void PlayFootStep(uint32_t, const CVector&, int, float, int) override {}
    void PlayLightBreak(const CVector&) override {}
    int EmitterId(const char*) override { return -1; }
    int BankIndex(const char*) override { return -1; }
    void LoadingMusic(bool) override {}
    void PrepareForAreaTransition() override {}
    void SwapAreaBanks() override {}
    void SetTriggerIndex(uint32_t, int) override {}
};

NoAudio sNoAudio;
IGameAudio* sAudio = &sNoAudio;

}  // namespace

void SetGameAudio(IGameAudio* audio) { sAudio = audio != nullptr ? audio : &sNoAudio; }
IGameAudio& GameAudio() { return *sAudio; }
