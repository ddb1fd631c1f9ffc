/*
 * Executes the grains of a sound cue, each one a step read straight from its big-endian bank
 * record. Create picks the class for an opcode, and the cue then has its instance call Process,
 * where true lets the script go on and false holds it on the same grain. Nearly all grains first
 * wait out their record's delay, then act on the instance: they move its position, change a
 * register, start a child or start a voice. Grains keep no running state of their own, so whatever
 * must last lives in the instance, the cue or the script manager.
 */
#include "game/audio/Grains.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/ByteReader.h"
#include "base/Timer.h"
#include "formats/SeaBank.h"
#include "game/audio/AudioMath.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundRandom.h"
#include "game/audio/VolumeTable.h"

// Create builds grains in place inside cells of this size, so a class that grew past a cell would
// write over its neighbour. No grain class adds a field to the base, which is why checking one of
// them is enough. The second check ties the manager's constant to the same number.
static_assert(sizeof(GrainWave) <= GrainType::kCellSize && alignof(GrainWave) <= 16);
static_assert(ScreamScriptMgrType::LargestGrain == GrainType::kCellSize);

namespace {

// The factor of a volume source: fixed, random, a local or a global
// register; 1 for a source above 37 (no factor).
float SourceFactor(ScreamScriptInstance* instance, int32_t source, int32_t fixed) {
    // A fixed value of 127 is full volume and 64 gives about 0.504. The value is not clamped here,
    // so a caller that needs 0 to 1 must clamp it.
    if (source <= 0) return static_cast<float>(fixed) / 127.0f;
    if (source == 1) return static_cast<float>(soundrandom::Below(65535)) / 65535.0f;
    // Sources 2 to 5 are the instance's registers 0 to 3.
    if (source <= 5) return static_cast<float>(instance->m_aRegisters[source - 2]) / 127.0f;
    if (source <= 37) {
        // Sources 6 to 37 are the global registers 0 to 31.
        return static_cast<float>(ScreamScriptMgrType::getInstance()->m_aGlobalRegisters[source - 6]) / 127.0f;
    }
    return 1.0f;
}

// The first marker of the cue with this id; null when none.
GrainType* FindMarker(ScreamCueScript* cue, int32_t id) {
    // Ids need not be unique, since the scan runs from the cue's start and the earliest match
    // wins. A null result is normal, and the callers then simply let the script go on.
    if (cue == nullptr) return nullptr;
    for (uint32_t i = 0; i < cue->m_nGrainCount; ++i) {
        GrainType* g = cue->GetGrain(static_cast<int>(i));
        int length = 0;
        const uint8_t* record = g->GetData(length);
        // The type is tested first because the bytes at the id's offset mean something else in
        // other grains.
        if (g->GetType() == formats::kGrainMarker && static_cast<int32_t>(ByteReader::BE32(record + formats::kMarkerId)) == id)
            return g;
    }
    return nullptr;
}

}  // namespace

// ---- the base -----------------------------------------------------------------

const uint8_t* GrainType::GetData(int& length) const {
    // The length comes from the kind table, not from the record. An opcode missing from the table
    // counts as 8 bytes long.
    const formats::GrainKind* kind = formats::FindGrainKind(GetType());
    length = kind != nullptr ? static_cast<int>(kind->length) : 8;
    return m_pRecord;
}

uint32_t GrainType::GetType() const { return ByteReader::BE32(m_pRecord); }

bool GrainType::Load(void*) { return true; }

int32_t GrainType::S32(uint32_t offset) const { return static_cast<int32_t>(ByteReader::BE32(m_pRecord + offset)); }

float GrainType::F32(uint32_t offset) const {
    // The bits are put in host order as an integer and then copied into the float, because a
    // pointer cast would break the aliasing rules. For example 0x3F800000 gives 1.0.
    const uint32_t bits = ByteReader::BE32(m_pRecord + offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

int32_t GrainType::Delay() const { return S32(formats::kGrainDelay); }

// With a cell the object lives in the caller's memory and must not be passed to delete. Without
// one it comes from the heap and belongs to the caller.
GrainType* GrainType::Create(uint32_t opcode, const uint8_t* record, void* cell) {
    GrainType* g = nullptr;
    // The null pointer passed as tag only carries the class to build and is never dereferenced.
    auto make = [&](auto* tag) -> GrainType* {
        using T = std::remove_pointer_t<decltype(tag)>;
        return cell != nullptr ? static_cast<GrainType*>(new (cell) T()) : static_cast<GrainType*>(new T());
    };
    switch (opcode) {
        case formats::kGrainWave: g = make(static_cast<GrainWave*>(nullptr)); break;
        case formats::kGrainLfoSettings: g = make(static_cast<GrainLFOSettings*>(nullptr)); break;
        case formats::kGrainPlayChild: g = make(static_cast<GrainPlayChild*>(nullptr)); break;
        case formats::kGrainNull: g = make(static_cast<GrainNULL*>(nullptr)); break;
        case formats::kGrainLoopStart: g = make(static_cast<GrainLoopStart*>(nullptr)); break;
        case formats::kGrainLoopEnd: g = make(static_cast<GrainLoopEnd*>(nullptr)); break;
        case formats::kGrainStopCue: g = make(static_cast<GrainStopCue*>(nullptr)); break;
        case formats::kGrainRandomPlay: g = make(static_cast<GrainRandomPlay*>(nullptr)); break;
        case formats::kGrainRandomDelay: g = make(static_cast<GrainRandomDelay*>(nullptr)); break;
        case formats::kGrainRandomPitchBend: g = make(static_cast<GrainRandomPitchBend*>(nullptr)); break;
        case formats::kGrainSetRegister: g = make(static_cast<GrainSetRegister*>(nullptr)); break;
        case formats::kGrainSetRegisterRandom: g = make(static_cast<GrainSetRegisterRandom*>(nullptr)); break;
        case formats::kGrainDecRegister: g = make(static_cast<GrainDecRegister*>(nullptr)); break;
        case formats::kGrainTestRegister: g = make(static_cast<GrainTestRegister*>(nullptr)); break;
        case formats::kGrainMarker: g = make(static_cast<GrainMarker*>(nullptr)); break;
        case formats::kGrainGotoMarker: g = make(static_cast<GrainGotoMarker*>(nullptr)); break;
        case formats::kGrainGotoRandomMarker: g = make(static_cast<GrainGotoRandomMarker*>(nullptr)); break;
        case formats::kGrainWaitForVoices: g = make(static_cast<GrainWaitForVoices*>(nullptr)); break;
        case formats::kGrainPlayCycle: g = make(static_cast<GrainPlayCycle*>(nullptr)); break;
        case formats::kGrainAddToRegister: g = make(static_cast<GrainAddToRegister*>(nullptr)); break;
        case formats::kGrainKeyOffVoices: g = make(static_cast<GrainKeyOffVoices*>(nullptr)); break;
        case formats::kGrainOnStopMarker: g = make(static_cast<GrainOnStopMarker*>(nullptr)); break;
        // An unknown opcode leaves before SetData, so g cannot be null below the switch.
        default: return nullptr;
    }
    // Only the pointer is kept, so the record has to outlive the grain.
    g->SetData(record);
    return g;
}

// ---- grains without an action -------------------------------------------------

bool GrainNULL::Process(ScreamScriptInstance* instance) { return instance->CheckDelay(Delay()); }
bool GrainLoopStart::Process(ScreamScriptInstance* instance) { return instance->CheckDelay(Delay()); }
bool GrainMarker::Process(ScreamScriptInstance* instance) { return instance->CheckDelay(Delay()); }
bool GrainLFOSettings::Process(ScreamScriptInstance* instance) { return instance->CheckDelay(Delay()); }
// Done at once: unlike its neighbours this grain does not wait for a delay.
bool GrainRandomPitchBend::Process(ScreamScriptInstance*) { return true; }

// The wait is the record's fixed delay plus a random part bounded by its range field.
bool GrainRandomDelay::Process(ScreamScriptInstance* instance) {
    // Drawn anew at every call; only the draw that starts the delay counts.
    return instance->CheckDelay(Delay() + soundrandom::Below(S32(formats::kRandomDelayRange)));
}

// ---- flow ---------------------------------------------------------------------

bool GrainStopCue::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // A null target leaves the instance with no grain to go on to.
    instance->GotoGrain(nullptr);
    return true;
}

bool GrainKeyOffVoices::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // The script itself goes on to the next grain; only the voices end.
    instance->StopAllXACTCues();
    return true;
}

bool GrainWaitForVoices::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    if (instance->GetNumXACTCuesPlaying() > 0) {
        // Looked at again once the delay has passed again.
        instance->m_nStepState = ScreamScriptInstance::kEntered;
        return false;
    }
    return true;
}

// Both paths return false, so this grain never lets the script pass by itself. Once the delay is
// over the instance is parked here, and something outside this method has to move it on.
bool GrainOnStopMarker::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    instance->m_nStepState = ScreamScriptInstance::kParked;
    return false;
}

// Walks back from this grain to see whether the cue has a loop start before it. That grain only
// permits the loop: the jump goes to the cue's first grain, so grains ahead of the loop start run
// again too. Without one the script has nowhere to go on to.
bool GrainLoopEnd::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    ScreamCueScript* cue = instance->GetParentCueScript();
    bool hasStart = false;
    for (GrainType* g = cue != nullptr ? cue->GetLastGrain(this) : nullptr; g != nullptr; g = cue->GetLastGrain(g)) {
        if (g->GetType() == formats::kGrainLoopStart) {
            hasStart = true;
            break;
        }
    }
    // hasStart can only be true when cue is not null, so the call on cue is covered.
    instance->GotoGrain(hasStart ? cue->GetGrain(0) : nullptr);
    return true;
}

bool GrainGotoMarker::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // When no marker has the id, no jump is made and the script goes on with the next grain.
    if (GrainType* marker = FindMarker(instance->GetParentCueScript(), S32(formats::kMarkerId))) instance->GotoGrain(marker);
    return true;
}

bool GrainGotoRandomMarker::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // The drawn id need not exist. With bounds 3 and 6 and markers 3, 4 and 6, a draw of 5 finds
    // none and the script just goes on.
    const int32_t id = soundrandom::Random(S32(formats::kMarkerId), S32(formats::kMarkerHighest));
    if (GrainType* marker = FindMarker(instance->GetParentCueScript(), id)) instance->GotoGrain(marker);
    return true;
}

// Plays the variants in turn. The position is kept in the cue, not the instance, so a later
// instance of the same cue goes on where the last one stopped, and two such grains in one cue
// share it.
bool GrainPlayCycle::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    ScreamCueScript* cue = instance->GetParentCueScript();
    const int count = S8(formats::kVariantCount);
    if (cue == nullptr || count <= 0) return true;
    // The position moves before it is used: from 0 with three variants, the plays are 1, 2, 0. A
    // stored position beyond this grain's count also falls back to 0.
    int next = cue->m_nCyclePosition + 1;
    if (next >= count) next = 0;
    cue->m_nCyclePosition = static_cast<uint8_t>(next);
    instance->SetupVariant(next, S8(formats::kVariantLength), count);
    return true;
}

bool GrainRandomPlay::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    const int count = S8(formats::kVariantCount);
    // Keeps a count of zero or less away from the draw. Each draw stands alone, so the same
    // variant can come up twice running.
    if (count <= 0) return true;
    instance->SetupVariant(soundrandom::Below(count), S8(formats::kVariantLength), count);
    return true;
}

// ---- registers ----------------------------------------------------------------

bool GrainSetRegister::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // An operand that names no register gives null, and the write is dropped without stopping the
    // script.
    if (int8_t* r = instance->Register(S8(formats::kRegisterOperand))) *r = S8(formats::kRegisterValue);
    return true;
}

bool GrainSetRegisterRandom::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // The value and high fields of the record are the two bounds of the draw.
    if (int8_t* r = instance->Register(S8(formats::kRegisterOperand))) {
        *r = static_cast<int8_t>(soundrandom::Random(S8(formats::kRegisterValue), S8(formats::kRegisterHigh)));
    }
    return true;
}

bool GrainDecRegister::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // The arithmetic is done in int and cut back to a signed byte, so -128 wraps to 127.
    if (int8_t* r = instance->Register(S8(formats::kRegisterOperand))) *r = static_cast<int8_t>(*r - 1);
    return true;
}

bool GrainAddToRegister::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    // This record has its own offsets for register and amount. The sum wraps like a signed byte:
    // 100 plus 50 is stored as -106.
    if (int8_t* r = instance->Register(S8(formats::kAddRegister))) *r = static_cast<int8_t>(*r + S8(formats::kAddAmount));
    return true;
}

// Runs or skips the grain that follows, by comparing a register with a constant. The outcome is 0
// for below, 1 for equal and 2 for above, and the record names the one it wants. A register of 5
// against 3 gives 2, so a record that wants 2 lets the next grain run.
bool GrainTestRegister::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    const int8_t* r = instance->Register(S8(formats::kRegisterOperand));
    // A register that does not exist compares as 0.
    const int value = r != nullptr ? *r : 0;
    const int against = S8(formats::kRegisterHigh);
    const int result = value < against ? 0 : (value == against ? 1 : 2);
    if (result == S8(formats::kRegisterValue)) return true;
    // Passed over: on after the next grain (nothing past the end).
    ScreamCueScript* cue = instance->GetParentCueScript();
    GrainType* next = cue != nullptr ? cue->GetNextGrain(this) : nullptr;
    instance->GotoGrain(cue != nullptr ? cue->GetNextGrain(next) : nullptr);
    return true;
}

// ---- children and waves -------------------------------------------------------

bool GrainPlayChild::Process(ScreamScriptInstance* instance) {
    if (!instance->CheckDelay(Delay())) return false;
    ScreamSoundBank* bank = instance->GetParentBank();
    if (bank == nullptr) return true;
    ScreamScriptMgrType* mgr = ScreamScriptMgrType::getInstance();
    // The child cue is looked up in the same bank slot as this instance, which becomes its parent.
    // If none can be created the script goes on without it.
    ScreamScriptInstance* child = mgr->CreateScriptInstance(instance->m_nBankSlot, S32(formats::kChildCue), instance);
    if (child == nullptr) return true;
    instance->SetChildScript(child);
    // Works on a copy, so the child's volume changes do not touch this instance's own parameters.
    tagSFXParameter p = instance->m_Parameters;
    const int32_t source = S32(formats::kChildVolumeSource);
    if (source <= 37) p.m_fVolumeScale *= SourceFactor(instance, source, S32(formats::kChildVolume));
    // Clamped before the cube, which then stays within 0 to 1. For speakers up to 10 a scale of
    // 0.5 becomes 0.125; higher speaker values keep the linear scale.
    p.m_fVolumeScale = std::clamp(p.m_fVolumeScale, 0.0f, 1.0f);
    if (p.m_nSpeaker <= 10) p.m_fVolumeScale = p.m_fVolumeScale * p.m_fVolumeScale * p.m_fVolumeScale;
    child->SetAttributes(p);
    // The attributes must be set by now, since this runs the children within the same call.
    instance->ProcessChildren();
    return true;
}

// Starts one voice: finds room, starts the sound paused, fills the voice entry, sets mode, pitch,
// volume and place, then lets it sound. A failure on the way returns true, so the wave is dropped
// and not tried again, and the script goes on.
bool GrainWave::Process(ScreamScriptInstance* instance) {
    using namespace formats;
    if (!instance->CheckDelay(Delay())) return false;
    ScreamScriptMgrType* mgr = ScreamScriptMgrType::getInstance();
    const int slot = instance->GetFreePlaySlot();
    const int voiceIndex = mgr->GetFreeCueSlot();
    ScreamSoundBank* bank = instance->GetParentBank();
    if (slot < 0 || voiceIndex < 0 || bank == nullptr || bank->m_pFMODBank == nullptr || AudioWii::sm_System == nullptr)
        return true;
    DeviceSoundType& voice = mgr->m_aVoices[voiceIndex];
    audiokit::Sound* sound = nullptr;
    if (bank->m_pFMODBank->GetSubSound(S32(kWaveSubSound), &sound) != audiokit::kOk || sound == nullptr) return true;

    // A reference, not a copy, so it also shows the base frequency written further down.
    const tagSFXParameter& params = instance->m_Parameters;
    ScreamCueScript* cue = instance->GetParentCueScript();
    // Grain, cue and parent volumes are multiplied first and the product is then cubed for
    // speakers up to 10. A product of 0.5 becomes 0.125.
    float volume = SourceFactor(instance, S32(kWaveVolumeSource), S32(kWaveVolume)) * (cue != nullptr ? cue->m_fVolume : 1.0f);
    if (instance->m_pParent != nullptr) volume *= instance->m_pParent->GetVolume();
    if (params.m_nSpeaker <= 10) volume = volume * volume * volume;

    // Envelope: times of 33 ms or less are none; a short hold is 33 ms.
    int32_t attack = S32(kWaveAttack), release = S32(kWaveRelease), hold = S32(kWaveHold);
    if (attack <= 33) attack = 0;
    if (release <= 33) release = 0;
    if (hold != 0 && hold < 33) hold = 33;
    const bool looping = S32(kWaveLooping) != 0;
    const audiokit::Mode loopMode = looping ? audiokit::kLoopNormal : audiokit::kLoopOff;
    sound->SetMode(loopMode | audiokit::kHardware);
    audiokit::Channel channel;
    // The third argument starts the channel paused, so nothing is heard before mode, pitch and
    // volume are set. The voice entry is filled only after this succeeds, so a failure leaves it
    // untouched.
    if (AudioWii::sm_System->PlaySound(audiokit::kChannelFree, sound, true, &channel) != audiokit::kOk) return true;

    voice.m_pSound = sound;
    voice.m_Channel = channel;
    voice.m_pOwner = instance;
    // The three volumes are stored apart, so one can change later without undoing the others.
    voice.m_fBaseVolume = volume;
    voice.m_fScriptVolume = params.m_fVolumeScale;
    voice.m_fInstanceVolume = params.m_fVolume;
    voice.m_nVolumeType = params.m_nVolumeType;
    voice.m_nAttack = attack;
    voice.m_nRelease = release;
    voice.m_nHold = hold;
    voice.m_nPhase = DeviceSoundType::kAttack;
    voice.m_bLooping = looping ? 1 : 0;
    // The start is taken from the pause-mode clock while sound is paused. The two clocks are
    // separate counters, so the start must be compared with the one it came from.
    voice.m_nEnvelopeStart = gpScreamer != nullptr && gpScreamer->m_bSoundPaused ? CTimer::m_snTimeInMillisecondsPauseMode
                                                                                 : CTimer::m_snTimeInMilliseconds;
    // Asked for only now, because the envelope fields of the voice have to be filled first.
    const float first = volume * params.m_fVolume * params.m_fVolumeScale * voice.GetPhaseVolume();

    // The channel's mode by the in-head flag and the speaker.
    const bool remote = params.m_nSpeaker > 10;
    if (instance->m_bInHead && remote) {
        channel.SetMode(audiokit::k2D | audiokit::kHardware);
    } else if (instance->m_bInHead) {
        channel.SetMode(loopMode | audiokit::k3D | audiokit::kHardware | audiokit::kHeadRelative | audiokit::kCustomRolloff);
    } else {
        channel.SetMode(loopMode | audiokit::k3D | audiokit::kHardware | audiokit::kCustomRolloff);
    }

    // Pitch: the grain's, a random bend, then the sound's two factors.
    float pitch = F32(kWavePitch);
    // A pitch of 0 in the record means unchanged; likewise a bend of 0 is ignored.
    if (pitch == 0.0f) pitch = 1.0f;
    const float bend = soundrandom::InRange(F32(kWavePitchLow), F32(kWavePitchHigh));
    if (bend != 0.0f) pitch *= bend;
    float frequency = 0.0f;
    channel.GetFrequency(&frequency);
    // The base includes the grain's pitch and bend but not the two parameter factors, which are
    // applied after it. With 32000 Hz, a pitch of 1.5 and factors of 0.5 and 1, the base is 48000
    // and the channel gets 24000.
    instance->m_Parameters.m_fBaseFrequency = frequency * pitch;
    pitch *= params.m_fPitchB * params.m_fPitchA;
    if (pitch != 1.0f) channel.SetFrequency(frequency * pitch);

    voice.m_nSpeaker = params.m_nSpeaker;
    if (remote) {
        // Speaker bytes 11 to 14 are remotes 0 to 3; a higher byte plays on
        // the television.
        static constexpr uint8_t kControllerMask[5] = {0, 1, 2, 4, 8};
        // Speaker 11 gives index 1 and mask 1, and speaker 14 gives index 4 and mask 8. The range
        // test also keeps the table from being read past its end.
        const int index = params.m_nSpeaker - 10;
        if (index >= 1 && index <= 4) channel.SetControllerSpeaker(kControllerMask[index]);
        AudioMath::ApplyReverb(channel, -10000.0f);
        AudioMath::Apply2DVolume(channel, first);
    } else {
        AudioMath::Apply2DVolume(channel, first);
        if (!instance->m_bInHead) {
            AudioMath::SetCustomRollOff(channel, params.m_nRollOff);
            AudioMath::Apply3DPositioning(channel, params.m_vPosition, CVector(0.0f, 0.0f, 0.0f));
        } else {
            AudioMath::SetCustomRollOff(channel, vt_supersize);
            float pan = params.m_fPan;
            // Mode 0 takes the record's angle, 1 a random one up to 360, and 2 and 3 a parameter
            // register. Those bytes are read unsigned, so a stored -56 pans to 200. Other modes
            // keep the parameters' pan.
            switch (S32(kWavePanMode)) {
                case 0: pan = static_cast<float>(S32(kWavePan)); break;
                case 1: pan = soundrandom::RandomReal() * 360.0f; break;
                case 2: pan = static_cast<float>(static_cast<uint8_t>(params.m_aRegisters[0])); break;
                case 3: pan = static_cast<float>(static_cast<uint8_t>(params.m_aRegisters[1])); break;
                default: break;
            }
            AudioMath::Apply2DPan(channel, pan);
        }
        // Both reverb fields must be nonzero to get the full level.
        AudioMath::ApplyReverb(channel, S32(kWaveReverbA) != 0 && S32(kWaveReverbB) != 0 ? 0.0f : -10000.0f);
    }
    // In a paused instance the channel stays paused, fully set up.
    if (!instance->m_bPaused) channel.SetPaused(false);
    // The slot is taken last, so none of the early returns leaves it pointing at a voice that
    // never started.
    instance->m_aVoiceSlots[slot] = static_cast<uint8_t>(voiceIndex);
    return true;
}
