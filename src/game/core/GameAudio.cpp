/*
 * Keeps the current audio answer, with a silent object replacing null.
 */
#include "game/core/GameAudio.h"

namespace {


NoGameAudio sNoAudio;
IGameAudio* sAudio = &sNoAudio;

}  // namespace

void SetGameAudio(IGameAudio* audio) { sAudio = audio != nullptr ? audio : &sNoAudio; }
IGameAudio& GameAudio() { return *sAudio; }
