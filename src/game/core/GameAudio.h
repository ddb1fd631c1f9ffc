#pragma once
// The sounds folders below audio start, as one interface: game/audio
// answers; game/flow installs the answer once at start-up. Until then
// nothing sounds.
#include <cstdint>

#include "base/Vector.h"

class CObject;
class SFXItem;

// A walker whose footstep sounds, as the audio reads it: where, how fast it
// moves (its locomotion velocity's length), the surface type and liquid
// (LiquidEnum, 4 none) it last touched (a rider's vehicle's) and who it is.
struct FootstepWalker {
    CVector position;
    float height = 0.0f;
    float speed = 0.0f;
    int surface = 0;
    int liquid = 4;
    bool dog = false;
    bool player = false;
    bool stealthMissionPed = false;
    bool dodgeballGame = false;
};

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
    // A movement sound by its id at a walker on a volume table: a ground-
    // dependent one (a footstep, a landing) reads the walker's surface.
    virtual void PlayFootStep(uint32_t sound, const FootstepWalker& walker, int volumeTable) = 0;
    // A sound by its id at a point (none for null) with its volume table,
    // and whether the player caused it; the item that plays, null when
    // none does.
    virtual SFXItem* PlaySound(uint32_t sound, const CVector* at, int volumeTable, bool byPlayer) = 0;
    // How far a volume table's sounds are heard.
    virtual float VolumeTableReach(int table) = 0;
    // The objects' sound banks (by index, -1 for none): loaded and unloaded
    // by hand, whether one is in, one kept loaded for ms, one handed over to
    // the weapon of a model (true when the weapon took it over) and the
    // bank of a weapon model.
    virtual void LoadManualBank(int bank, bool, bool) = 0;
    virtual void UnLoadManualBank(int bank, bool, bool) = 0;
    virtual bool IsBankLoaded(int bank) = 0;
    virtual void TimedBankLoad(int bank, int ms, bool) = 0;
    virtual bool TransferPropToWeaponUnload(int bank, int model) = 0;
    virtual int WeaponBankIndex(int model) = 0;
    // The world sound emitter tied to an object switched on or off, and an
    // object offered as the nearest source of a streamed sound (the last
    // four as the streamed emitters take them).
    virtual void ToggleObjectEmitter(CObject* object, bool on) = 0;
    virtual void SetClosestStreamedEmitter(uint32_t stream, float distanceSquared, const CVector& at, float share,
                                           int volumeTable, bool, uint16_t, uint16_t, bool) = 0;
};

// The silent answer. Doubles derive from it and override what they hear.
class NoGameAudio : public IGameAudio {
public:
    void PlaySoundAt(const char*, const CVector&) override {}
    void PlayFootStep(uint32_t, const FootstepWalker&, int) override {}
    void PlayLightBreak(const CVector&) override {}
    int EmitterId(const char*) override { return -1; }
    int BankIndex(const char*) override { return -1; }
    void LoadingMusic(bool) override {}
    void PrepareForAreaTransition() override {}
    void SwapAreaBanks() override {}
    void SetTriggerIndex(uint32_t, int) override {}
    SFXItem* PlaySound(uint32_t, const CVector*, int, bool) override { return nullptr; }
    float VolumeTableReach(int) override { return 0.0f; }
    void LoadManualBank(int, bool, bool) override {}
    void UnLoadManualBank(int, bool, bool) override {}
    bool IsBankLoaded(int) override { return false; }
    void TimedBankLoad(int, int, bool) override {}
    bool TransferPropToWeaponUnload(int, int) override { return false; }
    int WeaponBankIndex(int) override { return -1; }
    void ToggleObjectEmitter(CObject*, bool) override {}
    void SetClosestStreamedEmitter(uint32_t, float, const CVector&, float, int, bool, uint16_t, uint16_t,
                                   bool) override {}
};

// Null puts the silent answer back.
void SetGameAudio(IGameAudio* audio);
IGameAudio& GameAudio();
