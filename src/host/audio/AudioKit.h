#pragma once
// The audio kit: our own sound library in place of the console's audio
// middleware, with the operations the game's sound code calls and nothing
// more. One system mixes up to 64 channels at its output rate (32 kHz
// stereo for the game) with linear resampling, distance roll-off and pan
// from one listener, a send to one global reverb, and four controller
// speakers (the remotes' loudspeakers), whose sub-mixes are recorded and
// mixed quietly into the main output.
//
// Sounds are made from memory or from a disc file. The caller has read the
// sample container (formats/SampleContainer.h) and hands over its
// sub-sounds' descriptions (CreateSoundExInfo); the kit decodes them (16-bit
// big-endian PCM, or 4-bit ADPCM, both by hand) into its memory pool,
// at once or, with kNonBlocking, at the next Update. A stream's on-demand
// sub-sounds (a music piece, an ambience bed) are not held whole: each
// channel that plays one reads and decodes it a window at a time as the mix
// comes to it.
//
// Output: System::Init asks the host backend for a sound device; the device
// then pulls the mix on its own thread. Without one (headless, or no device
// answers) Update mixes, on the time base (OSGetTime), the samples of the
// time since the last Update, so a headless run's sound is exactly
// repeatable. The main mix goes to the run's sound capture when one is
// asked for (platform::SoundCapture).
//
// Coordinates: world positions in the game's frame; the listener is given
// by its position, forward and up. A head-relative position is in the
// listener's own frame: x to its left, y up, z ahead.
//
// Thread safety: every call may come from any thread; the system's state is
// kept under one lock, which the mixing takes for one block at a time.
#include <cstddef>
#include <cstdint>

namespace audiokit {

enum Result : int {
    kOk = 0,
    kErrInvalidHandle,    // no such channel or sound (a channel reused since)
    kErrChannelStolen,    // the channel went to a more important sound
    kErrInvalidParam,
    kErrMemory,           // the memory pool is full
    kErrFormat,           // the sub-sound's data does not decode
    kErrNotReady,         // a sound that has not opened yet
    kErrUninitialized,    // no system, or not initialised
    kErrFile,             // a stream file that cannot be read
};

// Modes of sounds and channels.
using Mode = uint32_t;
constexpr Mode kLoopOff = 0x1;
constexpr Mode kLoopNormal = 0x2;
constexpr Mode k2D = 0x8;
constexpr Mode k3D = 0x10;
constexpr Mode kHardware = 0x20;
constexpr Mode kOpenMemory = 0x800;
constexpr Mode kNonBlocking = 0x10000;
constexpr Mode kHeadRelative = 0x40000;
constexpr Mode kIgnoreTags = 0x2000000;
constexpr Mode kCustomRolloff = 0x4000000;
constexpr Mode kLowMemory = 0x8000000;

// Init flags.
constexpr uint32_t kInitNormal = 0;
// No device and no mixing on the clock: the caller mixes with
// System::Render (tests and benchmarks).
constexpr uint32_t kInitNoOutput = 0x100;

// Speaker modes.
constexpr int kSpeakerStereo = 2;
constexpr int kSpeakerProLogic = 7;

// Where PlaySound finds a channel.
constexpr int kChannelFree = -1;
constexpr int kMaxChannels = 64;
constexpr int kControllerSpeakers = 4;
// The most roll-off points a channel keeps.
constexpr int kMaxRolloffPoints = 128;

enum OpenState : int { kOpenReady = 0, kOpenLoading = 1, kOpenError = 2 };

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// The global reverb. Room and the other levels are in millibels (0 full,
// −10000 silent); times in seconds. The mixer's reverb follows Room,
// DecayTime, ReverbDelay, Reverb and Density; the rest is kept as given.
struct ReverbProperties {
    int Instance = 0;
    int Environment = -1;
    float EnvSize = 7.5f;
    float EnvDiffusion = 1.0f;
    int Room = -10000;
    int RoomHF = -100;
    int RoomLF = 0;
    float DecayTime = 1.49f;
    float DecayHFRatio = 0.83f;
    float DecayLFRatio = 1.0f;
    int Reflections = -2602;
    float ReflectionsDelay = 0.007f;
    float ReflectionsPan[3] = {0, 0, 0};
    int Reverb = 200;
    float ReverbDelay = 0.011f;
    float ReverbPan[3] = {0, 0, 0};
    float EchoTime = 0.25f;
    float EchoDepth = 0.0f;
    float ModulationTime = 0.25f;
    float ModulationDepth = 0.0f;
    float AirAbsorptionHF = -5.0f;
    float HFReference = 5000.0f;
    float LFReference = 250.0f;
    float RoomRolloffFactor = 0.0f;
    float Diffusion = 100.0f;
    float Density = 100.0f;
    uint32_t Flags = 0;
};

// A channel's send to the reverb: Room in millibels (−10000 none), and the
// direct (dry) level.
struct ChannelReverbProperties {
    int Direct = 0;
    int Room = -10000;
    uint32_t Flags = 0;
};

enum SampleCodec : uint16_t { kCodecPcm16Big = 1, kCodecAdpcm4 = 2 };

// One sub-sound of a container: where its data lies (from the start of the
// memory image, or of the stream file) and how to decode it.
struct SubSoundDesc {
    uint32_t rate = 32000;
    uint16_t channels = 1;
    SampleCodec codec = kCodecPcm16Big;
    uint32_t length = 0;  // sample frames
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // inclusive
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    int16_t coefficients[2][16] = {};
};

// A stream's sub-sounds open one by one when GetSubSound asks for them.
constexpr int kSubSoundOnDemand = -2;

struct CreateSoundExInfo {
    uint32_t length = 0;  // bytes of the memory image
    const SubSoundDesc* subSounds = nullptr;
    int numSubSounds = 0;
    // A stream opens only this sub-sound (−1: all; kSubSoundOnDemand: each
    // when asked for, checked against the file at the next Update, then
    // read and decoded a window at a time as a channel plays it).
    int initialSubSound = -1;
};

class System;
class Sound;

// A channel handle; the default one is null. It stays valid until the
// channel plays another sound.
class Channel {
public:
    Channel() = default;
    bool IsNull() const { return m_id == 0; }
    uint32_t Id() const { return m_id; }
    bool operator==(const Channel& o) const { return m_id == o.m_id; }

    Result SetMode(Mode mode);
    Result SetPriority(int priority);  // 0 most important … 256
    Result SetLoopPoints(uint32_t start, uint32_t end);  // sample frames, end inclusive
    Result SetVolume(float volume);
    Result SetFrequency(float hz);
    Result GetFrequency(float* hz) const;
    Result Set3DAttributes(const Vec3* position, const Vec3* velocity);
    // Copied (at most kMaxRolloffPoints): x the distance, y the volume.
    Result Set3DCustomRolloff(const Vec3* points, int count);
    Result GetReverbProperties(ChannelReverbProperties* properties) const;
    Result SetReverbProperties(const ChannelReverbProperties* properties);
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    Result IsPlaying(bool* playing) const;
    Result Stop();
    // The controller speakers it plays on (bits 1, 2, 4, 8 for remotes 0 to
    // 3) instead of the main output; 0 the main output.
    Result SetControllerSpeaker(uint32_t mask);
    // Where it plays, in sample frames of its sound.
    Result GetPosition(uint32_t* frame) const;

private:
    friend class System;
    explicit Channel(uint32_t id) : m_id(id) {}
    uint32_t m_id = 0;
};

class Sound {
public:
    Result GetOpenState(OpenState* state) const;
    Result GetNumSubSounds(int* count) const;
    // A sub-sound; an on-demand stream's is returned at once and opens at
    // the next Update.
    Result GetSubSound(int index, Sound** sub);
    Result SetMode(Mode mode);
    Result GetMode(Mode* mode) const;
    // Sample frames, rate and channels of a sub-sound (or a plain sound).
    Result GetFormat(uint32_t* frames, float* rate, int* channels) const;
    // Stops the channels that play it (or its sub-sounds) and frees it.
    Result Release();

protected:
    Sound() = default;
    ~Sound() = default;
};

class System {
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    Result GetVersion(uint32_t* version) const;
    Result SetSoftwareChannels(int channels);
    // Output rate, sample format (6: 16-bit), channels and resampler (1:
    // linear) are those of the game; only the rate is used.
    Result SetSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler);
    Result SetSpeakerMode(int mode);
    Result GetSpeakerMode(int* mode) const;
    Result Init(int maxChannels, uint32_t flags, const void* extraDriverData);
    Result SetStreamBufferSize(uint32_t size, uint32_t unit);
    Result Update();
    // Stops everything, frees every sound and the system.
    Result Release();

    Result Set3DListenerAttributes(int listener, const Vec3* position, const Vec3* velocity, const Vec3* forward,
                                   const Vec3* up);
    Result GetReverbProperties(ReverbProperties* properties) const;
    Result SetReverbProperties(const ReverbProperties* properties);

    // From memory (mode has kOpenMemory): data is the container image, of
    // exinfo->length bytes, which must stay where it is until the sound is
    // ready. With kNonBlocking the sound opens at the next Update.
    Result CreateSound(const void* data, Mode mode, const CreateSoundExInfo* exinfo, Sound** sound);
    // From a disc file (path on the disc): the sub-sounds' data spans are
    // read from it, at the next Update with kNonBlocking.
    Result CreateStream(const char* path, Mode mode, const CreateSoundExInfo* exinfo, Sound** sound);

    // A channel for the sound (a sub-sound or a plain sound), configured
    // before it sounds when paused is true; kChannelFree takes a free one,
    // else the least important playing one.
    Result PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel);

    // Mixes frames of 16-bit stereo at the output rate (what the device
    // pulls; tests and benchmarks call it after kInitNoOutput).
    void Render(int16_t* stereo, int frames);

    // The controller speaker's recent sub-mix, mono at the output rate:
    // the last `count` frames into out (count ≤ its 1-second record); and
    // its peak level since the last call, 0 to 1.
    Result ReadControllerSpeaker(int remote, int16_t* out, int count, float* peak);
    // A remote's speaker switched on (command 1) or off (0); off drops its
    // sub-mix.
    Result ControllerCommand(int remote, int command);

    int OutputRate() const;
    // The channels playing (not paused).
    int PlayingChannels() const;

protected:
    System() = default;
    ~System() = default;
};

// The memory pool the kit keeps its sample data in, before the system is
// made (null: host memory as needed).
Result MemoryInitialize(void* pool, size_t size);
// Bytes in use, the most ever in use, and the bookkeeping bytes.
Result MemoryGetStats(int* current, int* peak, int* overhead);
Result SystemCreate(System** system);
void DebugSetLevel(int level);

}  // namespace audiokit
