#include "game/core/GameAudio.h"

namespace {

class NoAudio final : public IGameAudio {
public:
    void PlaySoundAt(const char*, const CVector&) override {}
    void PlayLightBreak(const CVector&) override {}
    int EmitterId(const char*) override { return -1; }
};

NoAudio sNone;
IGameAudio* sAudio = &sNone;

}  // namespace

void SetGameAudio(IGameAudio* audio) { sAudio = audio != nullptr ? audio : &sNone; }
IGameAudio& GameAudio() { return *sAudio; }
