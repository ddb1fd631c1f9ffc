/*
 * Brings the audio kit up, feeds it on each update and takes it down again. InitHardware gets the
 * memory, creates and configures the system and ends in Init. After that SetListener stores the
 * listener in static fields, and UpdateAudioDevice hands them to the kit before ticking it. A null
 * sm_System is the sign that there is no kit, and the listener and reverb calls check it before
 * they touch anything. Quit goes back to that sign, so a later InitHardware does not return early.
 */
#include "game/audio/AudioWii.h"

#include <algorithm>
#include <cstring>

#include "base/MemoryMgr.h"
#include "game/audio/ReverbManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CameraService.h"
#include "base/Trace.h"
#include "host/HostMemory.h"
#include "host/OSTime.h"
#include "host/Settings.h"

audiokit::System* AudioWii::sm_System = nullptr;
void* AudioWii::sm_FMODMem = nullptr;
bool AudioWii::sm_bInitialized = false;
bool AudioWii::sm_bListenerValid = false;
CVector AudioWii::sm_vPosition;
CVector AudioWii::sm_vVelocity;
CVector AudioWii::sm_vForward;
CVector AudioWii::sm_vUp;

uint8_t* g_SoundBankLoadBuffer = nullptr;
bool g_bUsingBuffer = false;
int gPeakFMODMemorySeen = 0;

namespace {

audiokit::Vec3 Kit(const CVector& v) { return {v.x, v.y, v.z}; }

// When the kit started: without a device it mixes on the time base from
// then, so the time since is where its output (and a capture of it) is.
OSTime sKitStart = 0;

// From the first memory bank, as on the console; host memory when the
// memory manager is not up (tests) or the bank has no room.
void* FirstBank(size_t size) {
    void* p = IsMemoryMgrReady() ? MemOneMalloc(size) : nullptr;
    return p;
}

}  // namespace

void AudioWii::InitHardware() {
    if (sm_System != nullptr) return;
    sm_FMODMem = FirstBank(kPoolSize);
    // The buffer is made only while the pointer is null, so one left from an earlier start is used
    // again.
    if (g_SoundBankLoadBuffer == nullptr) {
        g_SoundBankLoadBuffer = static_cast<uint8_t*>(FirstBank(kLoadBufferSize));
        if (g_SoundBankLoadBuffer == nullptr)
            g_SoundBankLoadBuffer = static_cast<uint8_t*>(platform::HostAlloc(kLoadBufferSize, 32));
    }
    // A null pool goes in with size 0, so the kit is not told of kPoolSize bytes that are not
    // there.
    audiokit::MemoryInitialize(sm_FMODMem, sm_FMODMem != nullptr ? kPoolSize : 0);
    if (audiokit::SystemCreate(&sm_System) != audiokit::kOk) {
        // Without a system Init is not reached, so a first start that fails leaves sm_bInitialized
        // false and UpdateAudioDevice returns at once.
        sm_System = nullptr;
        return;
    }
    uint32_t version = 0;
    sm_System->GetVersion(&version);
    sm_System->SetSoftwareChannels(0);
    sm_System->SetSoftwareFormat(kOutputRate, 6, 0, 0, 1);
    sm_System->SetSpeakerMode(SCGetSoundMode() == SC_SOUND_MODE_SURROUND ? audiokit::kSpeakerProLogic
                                                                         : audiokit::kSpeakerStereo);
    sm_System->Init(kChannels, 6, nullptr);
    sKitStart = OSGetTime();
    sm_System->SetStreamBufferSize(0x40000, 8);
    audiokit::DebugSetLevel(0);
    Init();
}

void AudioWii::Init() {
    // Until SetListener(true) comes, UpdateListener sends nothing.
    sm_bListenerValid = false;
    sm_bInitialized = true;
}

void AudioWii::Quit() {
    // The streams' kit sounds go with the system.
    StreamManager::Shutdown();
    if (sm_bInitialized && sm_System != nullptr) {
        sm_System->Release();
        sm_System = nullptr;
    }
    sm_bInitialized = false;
}

void AudioWii::UpdateAudioDevice() {
    if (!sm_bInitialized) return;
    // Goes before the tick so that Update works with this frame's listener and not the last one's.
    UpdateListener();
    if (sm_System != nullptr) sm_System->Update();
    // The output's frames so far and where it was heard from, for a run's
    // trace to place its calls in its sound.
    MARROWFEN_TRACE("AudioWii::UpdateAudioDevice",
                    static_cast<long long>((OSGetTime() - sKitStart) * kOutputRate / OS_TIMER_CLOCK), sm_vPosition.x,
                    sm_vPosition.y, sm_vForward.x, sm_vForward.y);
}

// Fills the fields whatever valid says; the flag only decides whether UpdateListener hands them
// on. The position is the audio focus while up and forward are the camera's, so the two can lie
// apart. The velocity is held at zero, so the kit is told of a listener standing still however
// fast the focus moves.
void AudioWii::SetListener(bool valid) {
    sm_bListenerValid = valid;
    const CMatrix& camera = CameraService().Matrix();
    sm_vUp = camera.GetUp();
    sm_vForward = CameraService().Forward();
    sm_vPosition = cSfxAudioManager::GetAudioFocusVector();
    sm_vVelocity = CVector(0.0f, 0.0f, 0.0f);
}

void AudioWii::UpdateListener() {
    if (sm_System == nullptr || !sm_bListenerValid) return;
    const audiokit::Vec3 position = Kit(sm_vPosition), velocity = Kit(sm_vVelocity), forward = Kit(sm_vForward),
                         up = Kit(sm_vUp);
    sm_System->Set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

void AudioWii::SetReverbProperties(const ReverbArea* region) {
    if (sm_System == nullptr || region == nullptr) return;
    audiokit::ReverbProperties p;
    // Read first so that the fields not set below go back with the kit's current values.
    sm_System->GetReverbProperties(&p);
    p.Instance = 0;
    p.DecayTime = region->m_afValues[0];
    p.ReverbDelay = region->m_afValues[1];
    p.Reflections = static_cast<int>(region->m_afValues[3]);
    p.EnvDiffusion = region->m_afValues[4];
    p.Room = static_cast<int>(region->m_afValues[5]);
    p.Flags = 0x33F;
    sm_System->SetReverbProperties(&p);
}

void AudioWii::SetReverbPropertiesRAW(const audiokit::ReverbProperties* properties) {
    if (sm_System == nullptr || properties == nullptr) return;
    sm_System->SetReverbProperties(properties);
}

void FMODMEM() {
    int current = 0, peak = 0, overhead = 0;
    // Keeps the largest sum seen: 900 + 50 and later 700 + 50 leaves 950. A rise and fall between
    // two calls is missed.
    if (audiokit::MemoryGetStats(&current, &peak, &overhead) == audiokit::kOk) {
        gPeakFMODMemorySeen = std::max(gPeakFMODMemorySeen, current + overhead);
    }
}

audiokit::SubSoundDesc KitSubSound(const formats::SampleInfo& s) {
    audiokit::SubSoundDesc d;
    d.rate = s.rate;
    d.channels = s.channels;
    // Whatever is not kAdpcm goes out as big-endian 16-bit PCM, so a new SampleCodec value needs
    // its own case here.
    d.codec = s.codec == formats::SampleCodec::kAdpcm ? audiokit::kCodecAdpcm4 : audiokit::kCodecPcm16Big;
    d.length = s.length;
    d.loopStart = s.loopStart;
    d.loopEnd = s.loopEnd;
    d.dataOffset = s.dataOffset;
    d.dataSize = s.dataSize;
    // The size is the destination's, so the source table must be at least that large.
    std::memcpy(d.coefficients, s.coefficients, sizeof d.coefficients);
    return d;
}
