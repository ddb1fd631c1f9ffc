#include "game/core/GameAudio.h"

namespace {

class NoAudio final : public IGameAudio {
public:
    void PlaySoundAt(const char*, const CVector&) override {}
    void PlayLightBreak(const CVector&) override {}
    int EmitterId(const char*) override { return -1; }
};

NoAudio sNoAudio;
IGameAudio* sAudio = &sNoAudio;

}  // namespace

void SetGameAudio(IGameAudio* audio) { sAudio = audio != nullptr ? audio : &sNoAudio; }
IGameAudio& GameAudio() { return *sAudio; }
