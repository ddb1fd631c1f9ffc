#pragma once
// The sound scripts' engine: 128 voices, 32 global registers, 48 bank
// slots and 256 running cue instances, processed once a frame.
#include <cstdint>

#include "game/audio/DeviceSoundType.h"
#include "game/audio/ScreamScriptInstance.h"
#include "game/audio/ScreamSoundBank.h"

struct DVDFileInfo;

class ScreamScriptMgrType {
public:
    static constexpr int kVoices = 128;
    static constexpr int kGlobalRegisters = 32;
    static constexpr int kBankSlots = 48;
    static constexpr int kInstances = 256;
    // Grains a top-level instance runs in one frame.
    static constexpr int kGrainBudget = 10;
    static constexpr int LargestGrain = 16;

    static ScreamScriptMgrType* getInstance();

    // A slot for the bank of the bank table (the first not in use): null
    // when none is free or the load fails.
    ScreamSoundBank* LoadSoundBank(int bankIndex, bool async);
    // Stops and kills the slot's instances; the slot goes to unloading.
    void UnloadSoundBank(ScreamSoundBank* bank);
    int GetSoundBankIndex(const ScreamSoundBank* bank) const;
    ScreamSoundBank* GetSoundBank(int index);
    // Starts a cue in the first ready bank that holds it; with autoKill the
    // instance dies once its script ends. Null when no ready bank holds it,
    // no instance is free or the cue is at its limit.
    ScreamScriptInstance* Play(uint32_t cueId, const tagSFXParameter* parameters, bool autoKill);
    void Process();
    void SetPaused(bool paused);
    bool IsPaused() const { return m_bPaused; }
    // The first free voice, or -1.
    int GetFreeCueSlot() const;
    ScreamScriptInstance* CreateScriptInstance(int bankSlot, int cueIndex, ScreamScriptInstance* parent);
    // The slot whose disc read this is (the disc's completion finds it by
    // address only); null for none.
    ScreamSoundBank* SlotOfFile(const DVDFileInfo* file);
    // Every slot killed, every instance and voice let go (a restart of the
    // engine; tests).
    void Reset();

    DeviceSoundType m_aVoices[kVoices];
    int8_t m_aGlobalRegisters[kGlobalRegisters] = {};
    ScreamSoundBank m_aBanks[kBankSlots];
    ScreamScriptInstance m_aInstances[kInstances];

private:
    ScreamScriptMgrType() = default;
    bool m_bPaused = false;
};

// The clock of the sound scripts' delays and envelopes, in ms: the
// pause-mode clock during a front-end pause (and for a paused instance's
// delay, the game clock throughout).
uint32_t ScreamScriptClock(bool pausedInstance = false);
