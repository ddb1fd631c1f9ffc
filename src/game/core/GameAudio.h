#pragma once
// The sounds folders below audio start, as one interface: game/audio
// answers; game/flow installs the answer once at start-up. Until then
// nothing sounds.
#include <cstdint>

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
    // The index of a sound bank by its name; -1 when there is none.
    virtual int BankIndex(const char* name) = 0;
    // The music played while the disc loads, started and stopped.
    virtual void LoadingMusic(bool playing) = 0;
    // An area transition: the sounds playing are readied for it, and then
    // the banks of the old area give way to the new one's.
    virtual void PrepareForAreaTransition() = 0;
    virtual void SwapAreaBanks() = 0;
    // The trigger (by its name's hash) a sound placed at a trigger follows;
    // -1 for none.
    virtual void SetTriggerIndex(uint32_t nameHash, int index) = 0;
    // A footstep sound by its id at a point, with its volume table, the
    // depth of the liquid stepped in and the liquid's kind (4: none).
    virtual void PlayFootStep(uint32_t sound, const CVector& at, int volumeTable, float depth, int liquid) = 0;
};

// The silent answer. Doubles derive from it and override what they hear.
class NoGameAudio : public IGameAudio {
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

// Null puts the silent answer back.
void SetGameAudio(IGameAudio* audio);
IGameAudio& GameAudio();
