/*
 * Runs one cue as a small program: a counter walks over the cue's grains, and each grain holds the
 * instance until a later call, lets it go on to the next grain or moves the counter itself.
 * Process lets go of ended voices, runs the children and then the grains; UpdateCues carries the
 * sound's volume, position and pitch down the same tree. m_nStepState tells Process whether a
 * grain was entered or the counter has jumped. Kill frees the slot but touches neither voices nor
 * children, so those must have been stopped before it.
 */
#include "game/audio/ScreamScriptInstance.h"

#include <algorithm>

#include "base/Timer.h"
#include "formats/SeaBank.h"
#include "game/audio/AudioMath.h"
#include "game/audio/Grains.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/VolumeType.h"

namespace {
ScreamScriptMgrType* Mgr() { return ScreamScriptMgrType::getInstance(); }
}  // namespace

bool ScreamScriptInstance::Init(int bankSlot, int cueIndex, ScreamScriptInstance* parent) {
    m_nBankSlot = static_cast<int16_t>(bankSlot);
    m_nCueIndex = static_cast<int16_t>(cueIndex);
    ScreamCueScript* cue = GetParentCueScript();
    if (cue == nullptr) return false;
    // A limit of 0 means no limit. Children pass this test but are counted below, so they can use
    // up the room for top-level instances. The slot is not yet marked in use, so a refusal leaves
    // it free.
    if (parent == nullptr && cue->m_nMaxInstances != 0 && cue->m_nLiveCount >= cue->m_nMaxInstances) return false;
    m_bInUse = 1;
    m_pParent = parent;
    m_nWakeUpTime = 0xFFFFFFFFu;
    m_nStepState = kFresh;
    m_pFirstChild = nullptr;
    m_pNextSibling = nullptr;
    m_nVariantEnd = kNone;
    m_nVariantContinue = kNone;
    m_bVariantActive = 0;
    m_bStopping = 0;
    m_bPaused = 0;
    std::fill(std::begin(m_aRegisters), std::end(m_aRegisters), int8_t(0));
    std::fill(std::begin(m_aVoiceSlots), std::end(m_aVoiceSlots), kNone);
    if (parent != nullptr) {
        // The child's registers come from the parent's stored parameters, not from the parent's
        // current m_aRegisters.
        SetAttributes(parent->m_Parameters);
        m_bInHead = parent->m_bInHead;
        m_nVolumeType = parent->m_nVolumeType;
    } else {
        tagSFXParameter fresh;
        // Volume 0 keeps a top-level instance silent until parameters arrive through SetAttributes
        // or UpdateCues.
        fresh.m_fVolume = 0.0f;
        fresh.m_fVolumeScale = 1.0f;
        fresh.m_fFalloff = 60.0f;
        SetAttributes(fresh);
        m_bInHead = 1;
        m_nVolumeType = 4;
    }
    m_pProgramCounter = cue->GetGrain(0);
    ++cue->m_nLiveCount;
    return true;
}

void ScreamScriptInstance::SetAttributes(const tagSFXParameter& parameters) {
    m_Parameters = parameters;
    std::copy(std::begin(parameters.m_aRegisters), std::end(parameters.m_aRegisters), m_aRegisters);
}

uint32_t ScreamScriptInstance::Now() const { return ScreamScriptClock(m_bPaused != 0); }

// The first call in state kEntered sets the wake-up time, later ones compare with it. The
// comparison is strict: 100 ms begun at 1000 gives 1100, and the first clock value that passes is
// 1101. Passing sets kFinished, which makes Process step to the next grain.
bool ScreamScriptInstance::CheckDelay(int32_t ms) {
    if (ms <= 0) return true;
    const uint32_t now = Now();
    if (m_nStepState == kEntered) {
        m_nStepState = kDelaying;
        m_nWakeUpTime = now + static_cast<uint32_t>(ms);
        return false;
    }
    if (m_nStepState == kDelaying) {
        if (m_nWakeUpTime < now) {
            m_nStepState = kFinished;
            m_nWakeUpTime = 0xFFFFFFFFu;
            return true;
        }
        return false;
    }
    return true;
}

bool ScreamScriptInstance::Process() {
    ScreamScriptMgrType* mgr = Mgr();
    bool voicePlays = false;
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (m_aVoiceSlots[s] == kNone) continue;
        DeviceSoundType& voice = mgr->m_aVoices[m_aVoiceSlots[s]];
        bool playing = false;
        if (voice.m_Channel.IsNull() || voice.m_Channel.IsPlaying(&playing) != audiokit::kOk || !playing) {
            voice.m_nPhase = DeviceSoundType::kFinished;
            StopFMODCue(s);
        } else {
            voicePlays = true;
        }
    }
    // The children run before this instance's own grains. Whatever state they leave is reset to
    // kFresh, so the current grain is entered again below.
    if (m_pFirstChild != nullptr) {
        ProcessChildren();
        m_nStepState = kFresh;
    }
    // Holds the end back by one call: if the counter runs out in the loop below, the instance only
    // reports kFinishing. voicePlays was worked out before the grains ran, so without this a voice
    // begun by the last grain would be missed.
    const bool wasNull = m_pProgramCounter == nullptr;
    ScreamCueScript* cue = GetParentCueScript();
    int budget = ScreamScriptMgrType::kGrainBudget;
    while (m_pProgramCounter != nullptr && cue != nullptr) {
        if (m_nStepState == kFresh) m_nStepState = kEntered;
        // Tested before the grain runs, because m_nVariantEnd is the first grain behind the chosen
        // variant and must not be played as part of it.
        if (m_bVariantActive && cue->GetGrainIndex(m_pProgramCounter) == m_nVariantEnd) {
            m_pProgramCounter =
                m_nVariantContinue < cue->m_nGrainCount ? cue->GetGrain(m_nVariantContinue) : nullptr;
            m_nStepState = kFresh;
            m_bVariantActive = 0;
            continue;
        }
        if (!m_pProgramCounter->Process(this)) return false;
        // kFresh after a grain means GotoGrain moved the counter. The target must then run as it
        // stands; stepping on would skip it.
        if (m_nStepState != kFresh) {
            m_pProgramCounter = cue->GetNextGrain(m_pProgramCounter);
            m_nStepState = kFresh;
        }
        // Caps the grains of one call at ten, so a script that loops without a delay still returns
        // and goes on at the next call.
        if (--budget <= 0) return false;
    }
    if (m_pFirstChild != nullptr) {
        if (m_nStepState == kFinished) m_nStepState = kChildren;
        return false;
    }
    if (voicePlays || !wasNull) {
        m_nStepState = kFinishing;
        return false;
    }
    // Top-level instances not marked m_bStopping stay in use after their end, until something
    // stops them; marked ones are killed by the manager's next Process.
    if (m_bStopping) Stop(false);
    m_nStepState = kFinished;
    return true;
}

bool ScreamScriptInstance::ProcessChildren() {
    ScreamScriptInstance* previous = nullptr;
    ScreamScriptInstance* child = m_pFirstChild;
    while (child != nullptr) {
        // Read before the child runs, since a finished child loses its sibling link below.
        ScreamScriptInstance* next = child->m_pNextSibling;
        if (child->Process()) {
            // Unlinked, the head moving on when it was the first.
            if (previous == nullptr) m_pFirstChild = next;
            else previous->m_pNextSibling = next;
            child->m_pNextSibling = nullptr;
            child->Stop(false);
        } else {
            previous = child;
        }
        child = next;
    }
    if (m_pFirstChild == nullptr) {
        m_nStepState = kFinished;
        return true;
    }
    return false;
}

void ScreamScriptInstance::UpdateCues(const tagSFXParameter& parameters, bool child) {
    (void)child;
    ScreamScriptMgrType* mgr = Mgr();
    m_Parameters.m_fVolume = parameters.m_fVolume;
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (m_aVoiceSlots[s] == kNone) continue;
        DeviceSoundType& voice = mgr->m_aVoices[m_aVoiceSlots[s]];
        if (voice.m_Channel.IsNull()) continue;
        const float phase = voice.GetPhaseVolume();
        const float fade = VolumeType::GetCameraFade(static_cast<int>(voice.m_nVolumeType));
        if (!m_bInHead && voice.m_nSpeaker <= 10) {
            AudioMath::Apply3DPositioning(voice.m_Channel, parameters.m_vPosition, parameters.m_vVelocity);
        }
        // The factors multiply: scale 1.0, sound volume 0.5, base volume 0.8, phase 1.0 and fade
        // 0.5 give 0.2. Positioning above is skipped for in-head instances and for speaker numbers
        // over 10, which get their volume only.
        AudioMath::Apply2DVolume(voice.m_Channel,
                                 m_Parameters.m_fVolumeScale * parameters.m_fVolume * voice.m_fBaseVolume * phase * fade);
        voice.m_fInstanceVolume = parameters.m_fVolume;
        // A pitch of 1.0 counts as no change and leaves the stored factor standing. With factors
        // 1.5 and 1.0 a base frequency of 32000 becomes 48000.
        if (parameters.m_fPitchA != 1.0f) m_Parameters.m_fPitchA = parameters.m_fPitchA;
        if (parameters.m_fPitchB != 1.0f) m_Parameters.m_fPitchB = parameters.m_fPitchB;
        const float product = m_Parameters.m_fPitchA * m_Parameters.m_fPitchB;
        if (product != 1.0f) voice.m_Channel.SetFrequency(m_Parameters.m_fBaseFrequency * product);
    }
    for (ScreamScriptInstance* c = m_pFirstChild; c != nullptr; c = c->m_pNextSibling) c->UpdateCues(parameters, true);
}

// Whoever stops a child must unlink it from its parent's list first, as StopChildren,
// ProcessChildren and RemoveChild do. Clearing m_pParent makes the manager run it as a top-level
// instance, and a link left behind would have the old parent run it as well. m_bStopping then lets
// the manager kill it once any stop section has ended.
void ScreamScriptInstance::Stop(bool) {
    StopChildren();
    StopAllXACTCues();
    ScreamCueScript* cue = GetParentCueScript();
    if (m_pProgramCounter != nullptr && m_pProgramCounter->GetType() == formats::kGrainOnStopMarker && cue != nullptr) {
        m_pProgramCounter = cue->GetNextGrain(m_pProgramCounter);
        m_nStepState = kFresh;
    } else {
        m_pProgramCounter = nullptr;
        m_nStepState = kFinished;
    }
    m_pParent = nullptr;
    m_bStopping = 1;
}

void ScreamScriptInstance::StopChildren() {
    ScreamScriptInstance* child = m_pFirstChild;
    m_pFirstChild = nullptr;
    while (child != nullptr) {
        ScreamScriptInstance* next = child->m_pNextSibling;
        child->m_pNextSibling = nullptr;
        child->Stop(false);
        child = next;
    }
}

void ScreamScriptInstance::StopAllXACTCues() {
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (m_aVoiceSlots[s] != kNone) StopFMODCue(s);
    }
}

void ScreamScriptInstance::StopFMODCue(int slot) {
    if (slot < 0 || slot >= kVoiceSlots || m_aVoiceSlots[slot] == kNone) return;
    DeviceSoundType& voice = Mgr()->m_aVoices[m_aVoiceSlots[slot]];
    if (voice.m_nRelease == 0) {
        voice.StopNow();
    } else {
        voice.EnterRelease();
        // The voice goes on releasing after this slot is emptied. It must not keep pointing at an
        // instance that may be killed and reused meanwhile.
        voice.m_pOwner = nullptr;
    }
    m_aVoiceSlots[slot] = kNone;
}

void ScreamScriptInstance::Kill() {
    // Balances the count raised in Init; the cue is looked up by slot and index, so this has to
    // happen while its bank is still loaded.
    if (ScreamCueScript* cue = GetParentCueScript()) --cue->m_nLiveCount;
    m_bInUse = 0;
    m_bPaused = 0;
}

void ScreamScriptInstance::SetPaused(bool paused) {
    m_bPaused = paused ? 1 : 0;
    SetChildrenPaused(paused);
}

void ScreamScriptInstance::SetChildrenPaused(bool paused) {
    for (ScreamScriptInstance* c = m_pFirstChild; c != nullptr; c = c->m_pNextSibling) c->SetPaused(paused);
}

// With the running grain at 4, a length of 3 and a count of 2, variant 0 starts at 5 and ends
// before 8, variant 1 starts at 8 and ends before 11, and both continue at 11. End and
// continuation are stored in bytes and capped at 255.
void ScreamScriptInstance::SetupVariant(int variant, int length, int count) {
    ScreamCueScript* cue = GetParentCueScript();
    const int i = cue != nullptr ? cue->GetGrainIndex(m_pProgramCounter) : -1;
    if (i < 0) return;
    const int start = i + 1 + variant * length;
    m_nVariantEnd = static_cast<uint8_t>(std::min(i + 1 + (variant + 1) * length, 0xFF));
    m_nVariantContinue = static_cast<uint8_t>(std::min(i + 1 + count * length, 0xFF));
    m_bVariantActive = 1;
    GotoGrain(cue->GetGrain(start));
}

void ScreamScriptInstance::AddNewChild(ScreamScriptInstance* child) {
    if (child == nullptr) return;
    child->m_pNextSibling = nullptr;
    if (m_pFirstChild == nullptr) {
        m_pFirstChild = child;
        return;
    }
    // Appended at the tail, so children are processed in the order they were started.
    ScreamScriptInstance* last = m_pFirstChild;
    while (last->m_pNextSibling != nullptr) last = last->m_pNextSibling;
    last->m_pNextSibling = child;
}

void ScreamScriptInstance::SetChildScript(ScreamScriptInstance* child) {
    AddNewChild(child);
    m_nStepState = kChildren;
}

void ScreamScriptInstance::RemoveChild(ScreamScriptInstance* child) {
    ScreamScriptInstance* previous = nullptr;
    for (ScreamScriptInstance* c = m_pFirstChild; c != nullptr; previous = c, c = c->m_pNextSibling) {
        if (c != child) continue;
        if (previous == nullptr) m_pFirstChild = c->m_pNextSibling;
        else previous->m_pNextSibling = c->m_pNextSibling;
        c->m_pNextSibling = nullptr;
        c->Stop(false);
        return;
    }
}

float ScreamScriptInstance::GetVolume() const {
    const ScreamCueScript* cue = GetParentCueScript();
    const float own = cue != nullptr ? cue->m_fVolume : 1.0f;
    // A cue at 0.5 under a parent at 0.8 gives 0.4. Stop clears m_pParent, so a stopped child
    // keeps only its own factor.
    return m_pParent != nullptr ? own * m_pParent->GetVolume() : own;
}

ScreamSoundBank* ScreamScriptInstance::GetParentBank() const {
    ScreamSoundBank* bank = Mgr()->GetSoundBank(m_nBankSlot);
    return bank;
}

// Looked up afresh by indices instead of through a kept pointer, so a killed bank yields null here
// and not a stale cue.
ScreamCueScript* ScreamScriptInstance::GetParentCueScript() const {
    ScreamSoundBank* bank = GetParentBank();
    return bank != nullptr ? bank->GetCue(m_nCueIndex) : nullptr;
}

int ScreamScriptInstance::GetNumXACTCuesPlaying() const {
    int n = 0;
    for (uint8_t s : m_aVoiceSlots) n += s != kNone ? 1 : 0;
    return n;
}

int ScreamScriptInstance::GetFreePlaySlot() const {
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (m_aVoiceSlots[s] == kNone) return s;
    }
    return -1;
}

int8_t* ScreamScriptInstance::Register(int operand) {
    if (operand >= 0 && operand < kRegisters) return &m_aRegisters[operand];
    // Operand -1 is global register 0 and -32 is register 31.
    if (operand <= -1 && operand >= -ScreamScriptMgrType::kGlobalRegisters) return &Mgr()->m_aGlobalRegisters[-1 - operand];
    return nullptr;
}
