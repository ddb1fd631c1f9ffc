#pragma once
// A running cue: its program counter over the cue's grains, its step state,
// four registers, up to eight voices, its children (cues it started) and
// the parameters its sound feeds it. 256 of them live in the script
// manager.
#include <cstdint>

#include "game/audio/SFXParameter.h"

class GrainType;
class ScreamCueScript;
class ScreamSoundBank;

class ScreamScriptInstance {
public:
    enum StepState : int32_t {
        kFresh = 0,
        kEntered = 1,
        kDelaying = 2,
        kChildren = 3,
        kParked = 4,
        kFinishing = 5,
        kFinished = 6,
    };
    static constexpr int kVoiceSlots = 8;
    static constexpr int kRegisters = 4;
    static constexpr uint8_t kNone = 0xFF;

    // Takes a cue of a bank slot, under a parent or at the top level; false
    // when a top-level instance would pass the cue's limit.
    bool Init(int bankSlot, int cueIndex, ScreamScriptInstance* parent);
    void SetAttributes(const tagSFXParameter& parameters);
    // One frame; true once the instance has finished.
    bool Process();
    // The children's frame; true when every child finished.
    bool ProcessChildren();
    // A frame's parameters from the sound: volume, position and pitch to
    // the voices, then to the children.
    void UpdateCues(const tagSFXParameter& parameters, bool child);
    // Stops the children and releases the voices; moves on to the stop
    // section after an on-stop marker, else ends; the instance is then
    // top-level and dies once done.
    void Stop(bool flag);
    void StopChildren();
    void StopAllXACTCues();
    void StopFMODCue(int slot);
    void Kill();
    void SetPaused(bool paused);
    void SetChildrenPaused(bool paused);
    bool IsDone() const { return m_nStepState == kFinished && m_pProgramCounter == nullptr; }
    void GotoGrain(GrainType* grain) {
        m_pProgramCounter = grain;
        m_nStepState = kFresh;
    }
    // The delay test of every grain: true once ms have passed since it
    // began (at once for ms ≤ 0).
    bool CheckDelay(int32_t ms);
    // Variant v of a block of count variants of length grains, behind the
    // grain running now.
    void SetupVariant(int variant, int length, int count);
    void SetChildScript(ScreamScriptInstance* child);
    void AddNewChild(ScreamScriptInstance* child);
    void RemoveChild(ScreamScriptInstance* child);
    // The cue's volume factor times the parent's.
    float GetVolume() const;
    ScreamCueScript* GetParentCueScript() const;
    ScreamSoundBank* GetParentBank() const;
    int GetNumXACTCuesPlaying() const;
    // The first empty voice slot, or -1.
    int GetFreePlaySlot() const;
    // The register of an operand (0..3 local, -1..-32 global); null for
    // another number.
    int8_t* Register(int operand);
    // The clock of its delays and envelopes, in ms.
    uint32_t Now() const;

    uint32_t m_nVolumeType = 4;
    uint8_t m_bInHead = 1;
    uint8_t m_bPaused = 0;
    tagSFXParameter m_Parameters;
    int16_t m_nBankSlot = -1;
    int16_t m_nCueIndex = -1;
    uint8_t m_nVariantEnd = kNone;
    uint8_t m_nVariantContinue = kNone;
    ScreamScriptInstance* m_pFirstChild = nullptr;
    ScreamScriptInstance* m_pParent = nullptr;
    ScreamScriptInstance* m_pNextSibling = nullptr;
    GrainType* m_pProgramCounter = nullptr;
    int32_t m_nStepState = kFresh;
    uint8_t m_bInUse = 0;
    uint8_t m_bVariantActive = 0;
    uint8_t m_bStopping = 0;
    int8_t m_aRegisters[kRegisters] = {};
    uint8_t m_aVoiceSlots[kVoiceSlots] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    uint32_t m_nWakeUpTime = 0xFFFFFFFFu;
};
