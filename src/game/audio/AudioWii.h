#pragma once
// The layer between the sound code and the audio kit: starts the kit with
// the console's memory and output settings, keeps the listener, ticks the
// kit once a frame, applies the global reverb and shuts the kit down on a
// reset. The staging buffer that bank files are read into is made here.
#include <cstdint>

#include "base/Vector.h"
#include "formats/SampleContainer.h"
#include "host/audio/AudioKit.h"

// A reverb region (ReverbManager.h).
struct ReverbArea;

class AudioWii {
public:
    static constexpr uint32_t kPoolSize = 0x680000;
    static constexpr uint32_t kLoadBufferSize = 0x8C000;
    static constexpr int kOutputRate = 32000;
    static constexpr int kChannels = 64;

    // The kit, its pool and the staging buffer, once, at platform start-up.
    static void InitHardware();
    static void Init();
    // Shuts the kit down (a console reset).
    static void Quit();
    // The listener, then the kit's frame.
    static void UpdateAudioDevice();
    static void UpdateListener();
    // The listener at the audio's focus, oriented as the camera.
    static void SetListener(bool valid);
    static void SetReverbProperties(const ReverbArea* region);
    static void SetReverbPropertiesRAW(const audiokit::ReverbProperties* properties);

    static audiokit::System* sm_System;
    static void* sm_FMODMem;
    static bool sm_bInitialized;
    static bool sm_bListenerValid;
    static CVector sm_vPosition;
    static CVector sm_vVelocity;
    static CVector sm_vForward;
    static CVector sm_vUp;
};

// The staging buffer bank files are read into, and whether a load holds it.
extern uint8_t* g_SoundBankLoadBuffer;
extern bool g_bUsingBuffer;
// The most kit memory seen in use.
extern int gPeakFMODMemorySeen;
// Samples the kit's memory use into gPeakFMODMemorySeen.
void FMODMEM();
// A sample container's sub-sound as the kit takes it.
audiokit::SubSoundDesc KitSubSound(const formats::SampleInfo& info);
