#pragma once
// The sounds folders below audio start, as one interface: game/audio
// answers; game/flow installs the answer once at start-up. Until then
// nothing sounds.
#include "base/Vector.h"

class IGameAudio {
public:
    virtual ~IGameAudio() = default;
    // A one-shot sound effect by its name, at a point of the world.
    virtual void PlaySoundAt(const char* name, const CVector& at) = 0;
    // A breaking light's glass.
    virtual void PlayLightBreak(const CVector& at) = 0;
    // The emitter id of a sound name (added to the emitter table when new);
    // -1 when there is none.
    virtual int EmitterId(const char* name) = 0;
};

// Null puts the silent answer back.
void SetGameAudio(IGameAudio* audio);
IGameAudio& GameAudio();
