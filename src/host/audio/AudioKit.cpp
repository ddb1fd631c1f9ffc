// The audio kit's system, sounds and channels. One system at a time; its
// state and the kit's memory are kept under one lock.
#include "host/audio/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <sys/stat.h>

#include "host/Disc.h"
#include "host/Host.h"
#include "host/HostMemory.h"
#include "host/OSTime.h"
#include "host/SoundCapture.h"
#include "host/audio/KitMemory.h"
#include "host/audio/Mixer.h"
#include "host/audio/SampleDecode.h"
#include "host/audio/StreamFeed.h"

namespace audiokit {

namespace {

// Mixes game sounds into 16-bit stereo, plus one sub-mix for each remote's speaker. Create builds
// a parent sound with its sub-sounds; Open decodes those into the kit's memory, while OpenSub only
// checks a streamed one. PlaySound ties an opened sub-sound to one of a fixed set of voices and
// hands back a numeric channel id. From then on MixBlock resamples, weighs and sums the voices,
// driven by a device, by Update on the clock, or by Render. Calls from the game and pulls from the
// device share one lock, so a change to a voice falls between two mixes.
constexpr uint32_t kVersion = 0x00010000;
// Frames mixed in one pass. Each voice's gains are worked out once per block and moved towards
// over its length, so at 32000 Hz a change of position or volume is spread over 1024 / 32000 = 32
// ms.
constexpr int kBlock = 1024;
constexpr int kDefaultPriority = 128;
// Remote speakers are small: their sub-mixes are heard at a quarter of
// their level in the main output.
constexpr float kRemoteInMain = 0.25f;
// Samples kept for each remote: one second at the default rate of 32000. It is also the longest
// stretch ReadControllerSpeaker hands out in one call.
constexpr int kRemoteRecord = 32000;
// The most a clocked Update mixes at once (a minute); a longer gap (a
// machine that slept) is skipped.
constexpr int64_t kMaxClockedFrames = 32000 * 60;

// Hundredths of a decibel to a linear factor: 0 gives 1, -2000 gives 0.1, and -600 gives about
// 0.5. From -10000 down it is exactly 0 rather than a tiny rest, and the input is capped at 2000,
// a factor of 10.
float Level(int millibels) {
    if (millibels <= -10000) return 0.0f;
    return std::pow(10.0f, static_cast<float>(std::min(millibels, 2000)) / 2000.0f);
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Unit length, or the fallback for a vector too short to have a direction. The test is written as
// a negation so that a length that is not a number takes the fallback too.
Vec3 Normal(const Vec3& v, const Vec3& fallback) {
    const float l = std::sqrt(Dot(v, v));
    if (!(l > 1e-6f)) return fallback;
    return {v.x / l, v.y / l, v.z / l};
}

// The counterpart of HostNew: the object was built in place in host memory, so its destructor is
// run by hand before the block goes back. A plain delete would give the block to the wrong
// allocator.
template <typename T>
void HostDelete(T* p) {
    if (p == nullptr) return;
    p->~T();
    platform::HostFree(p);
}
// Null when the memory cannot be had, so callers test the result. The parentheses after T matter:
// a plain struct such as Buses starts zeroed.
template <typename T>
T* HostNew() {
    void* p = platform::HostAlloc(sizeof(T), alignof(T));
    return p != nullptr ? new (p) T() : nullptr;
}

struct SoundImpl;

// One playing slot. The generation goes up with each PlaySound on the slot and is part of the
// channel id, so an id from an earlier sound no longer matches. rolloff and feed are owned here
// through bare pointers and there is no destructor: whoever overwrites a Voice must first carry
// them over (PlaySound) or free them (System::Release).
struct Voice {
    uint32_t generation = 1;
    uint32_t stolenGeneration = 0;
    bool active = false;
    bool paused = false;
    bool started = false;  // its gains have been applied once (ramps from then on)
    SoundImpl* sound = nullptr;
    Mode mode = 0;
    int priority = kDefaultPriority;
    uint64_t serial = 0;
    float volume = 1.0f;
    float frequency = 0.0f;
    VoiceCursor cursor;
    Vec3 position, velocity;
    // Its roll-off curve, in a store the voice keeps once it has had one.
    Vec3* rolloff = nullptr;
    int rolloffCount = 0;
    ChannelReverbProperties reverb;
    uint32_t speakerMask = 0;
    // The gains of the last block: left, right, reverb send, remote.
    float gains[4] = {};
    // A streamed sound's reader, kept by the voice once it has played one.
    StreamFeed* feed = nullptr;
};

// The voice ends (its stream's file closed).
void Silence(Voice& v) {
    // The generation is left alone, so the channel's id still finds the slot and IsPlaying can
    // answer that it ended. Dropping the sound pointer matters as well: the sound may be freed
    // right after this.
    v.active = false;
    v.sound = nullptr;
    if (v.feed != nullptr) v.feed->Stop();
}

// Either a parent, which holds the sub-sounds and the source (image or path), or a sub-sound,
// which holds the samples. A parent has no samples of its own and so cannot be played. The image
// is borrowed, not copied: the caller's memory has to stay valid until Open has run, which for a
// non-blocking sound is in a later Update.
struct SoundImpl : Sound {
    SoundImpl* parent = nullptr;
    platform::HostVector<SoundImpl*> subs;
    // A playable sound: its samples in the kit's memory.
    int16_t* pcm = nullptr;
    uint32_t frames = 0;
    uint16_t channels = 1;
    float rate = 32000.0f;
    uint32_t loopStart = 0, loopEnd = 0;
    Mode mode = kLoopOff | k2D;
    OpenState state = kOpenReady;
    SubSoundDesc desc;
    // Waiting to open at the next Update: from memory, or from a file.
    bool pending = false;
    // A stream's sub-sound opened when asked for (GetSubSound): checked
    // against its file, then read and decoded a little at a time by each
    // channel that plays it, nothing held while none does.
    bool onDemand = false;
    bool opened = false;
    const uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    platform::HostVector<char> path;
};

struct Listener {
    Vec3 position;
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};

// What one remote's speaker was given: a ring of samples with `at` as the next place to write, and
// the highest level since the last read.
struct Remote {
    bool on = true;
    float peak = 0.0f;
    // The record, made when the remote is first heard (silence until then).
    platform::HostArray<int16_t> record;
    int at = 0;
};

// Work space for one block, with samples scaled to -1 … 1. a and b take the voice being resampled
// and are overwritten by the next one; the others add up over all voices.
struct Buses {
    float left[kBlock], right[kBlock], send[kBlock];
    float remote[kControllerSpeakers][kBlock];
    float a[kBlock], b[kBlock];
};

class SystemImpl;
// Not recursive. The methods of SystemImpl expect it to be held already, except RenderAudio, which
// goes through Render and takes it there. Calls into the backend are made without it.
std::mutex gLock;
KitMemory gMemory;
SystemImpl* gSystem = nullptr;
// The last system released, kept until the next is made.
SystemImpl* gReleased = nullptr;
int gDebugLevel = 0;

class SystemImpl final : public System, public platform::AudioSource {
public:
    int rate = 32000;
    int speakerMode = kSpeakerStereo;
    int maxChannels = kMaxChannels;
    bool initialised = false;
    bool device = false;       // a device pulls the mix
    bool clocked = false;      // Update mixes on the time base
    OSTime clockStart = 0;
    int64_t clockFrames = 0;   // frames mixed on the clock since clockStart
    uint64_t serial = 0;
    Voice voices[kMaxChannels];
    Listener listener;
    ReverbProperties reverbProps;
    Reverb reverb;
    Remote remotes[kControllerSpeakers];
    platform::HostVector<SoundImpl*> sounds;  // the top-level sounds
    Buses* buses = nullptr;
    platform::HostVector<int16_t> scratch;

    void RenderAudio(int16_t* out, int frames) override { Render(out, frames); }

    // The wet level is the product of two levels, so either one at -10000 silences the reverb. It
    // depends on the rate, which is why Init calls it again once the rate can no longer change.
    void ConfigureReverb() {
        const float wet = Level(reverbProps.Room) * Level(reverbProps.Reverb);
        reverb.Configure(rate, reverbProps.DecayTime, reverbProps.ReverbDelay, wet, reverbProps.Density);
    }

    // Under the lock.
    void StopVoicesOf(const SoundImpl* s) {
        // Playing a sub-sound puts the sub-sound in the voice, so the parent is compared too:
        // freeing a parent has to end the voices of its children.
        for (Voice& v : voices) {
            if (v.sound == nullptr) continue;
            if (v.sound == s || v.sound->parent == s) Silence(v);
        }
    }

    // Frees the children first, then ends the voices still reading the samples, and only then lets
    // the samples go; the other way round a voice would point at freed memory. It does not touch
    // the list of top-level sounds: the caller takes the sound out of it.
    void FreeSound(SoundImpl* s) {
        for (SoundImpl* sub : s->subs) FreeSound(sub);
        s->subs.clear();
        StopVoicesOf(s);
        FreePcm(s);
        HostDelete(s);
    }

    void FreePcm(SoundImpl* s) {
        gMemory.Free(s->pcm);
        s->pcm = nullptr;
    }

    static void TakeFormat(SoundImpl* s) {
        const SubSoundDesc& d = s->desc;
        s->frames = d.length;
        s->channels = d.channels;
        s->rate = static_cast<float>(d.rate);
        s->loopStart = d.loopStart;
        s->loopEnd = d.loopEnd;
    }

    // Decodes one sub-sound's data into the kit's memory.
    bool Decode(SoundImpl* s, const uint8_t* data) {
        const SubSoundDesc& d = s->desc;
        if (!PlayableSubSound(d)) return false;
        // Counted in 64 bits, since length times channels times two can pass 32 bits. 48000 stereo
        // frames, for example, need 48000 * 2 * 2 = 192000 bytes.
        const uint64_t bytes = uint64_t(d.length) * d.channels * sizeof(int16_t);
        auto* pcm = static_cast<int16_t*>(gMemory.Alloc(static_cast<size_t>(bytes)));
        if (pcm == nullptr) return false;
        if (!DecodeSubSound(data, d, pcm)) {
            gMemory.Free(pcm);
            return false;
        }
        // Samples and format are set only once decoding has succeeded. Until then pcm stays null,
        // and that is what PlaySound and GetFormat take as not playable.
        s->pcm = pcm;
        TakeFormat(s);
        return true;
    }
    // Opens a sound whose sub-sounds are described: each decoded from the
    // memory image, or read from its file first.
    OpenState Open(SoundImpl* s) {
        // Cleared first, so a sound whose file cannot be opened is not tried again at each Update.
        s->pending = false;
        std::FILE* file = nullptr;
        if (!s->path.empty()) {
            std::string host;
            if (!platform::DiscResolvePath(s->path.data(), &host) || (file = std::fopen(host.c_str(), "rb")) == nullptr)
                return kOpenError;
        }
        // One bad sub-sound makes the whole sound report an error, but the loop goes on, so the
        // others are still decoded and can be played by a caller who holds them.
        bool ok = true;
        platform::HostVector<uint8_t> bytes;
        for (SoundImpl* sub : s->subs) {
            const SubSoundDesc& d = sub->desc;
            if (sub->onDemand) continue;  // opens when asked for
            // Create sets the size to 0 for sub-sounds the caller left out. They are marked as
            // errors so that nobody can play them, without making the whole sound fail.
            if (d.dataSize == 0) {  // not asked for
                sub->state = kOpenError;
                continue;
            }
            const uint8_t* data = nullptr;
            if (file == nullptr) {
                // The sum is made in 64 bits: an offset near the top of 32 bits plus the size
                // would otherwise wrap to a small number and pass the test.
                if (uint64_t(d.dataOffset) + d.dataSize > s->imageLength) ok = false;
                else data = s->image + d.dataOffset;
            } else {
                bytes.resize(d.dataSize);
                if (std::fseek(file, static_cast<long>(d.dataOffset), SEEK_SET) != 0 ||
                    std::fread(bytes.data(), 1, d.dataSize, file) != d.dataSize)
                    ok = false;
                else data = bytes.data();
            }
            sub->state = data != nullptr && Decode(sub, data) ? kOpenReady : kOpenError;
            if (sub->state == kOpenError) ok = false;
        }
        if (file != nullptr) std::fclose(file);
        // The caller's memory is not read after this point, so it may be reused once the open
        // state has left kOpenLoading.
        s->image = nullptr;
        return ok ? kOpenReady : kOpenError;
    }

    // Checks an on-demand sub-sound of a stream against its file: what it
    // is, and that the file holds its data. Nothing is read until a channel
    // plays it.
    static void OpenSub(SoundImpl* parent, SoundImpl* sub) {
        sub->pending = false;
        const SubSoundDesc& d = sub->desc;
        std::string host;
        struct stat st {};
        // The order counts: the description is judged before its size is used, and the path is
        // resolved before stat looks at it. Only these two codecs are taken for streaming. The
        // last test wants the file to reach the end of the data, so a file cut short fails here
        // and not halfway through playing.
        const bool ok = PlayableSubSound(d) && (d.codec == kCodecPcm16Big || d.codec == kCodecAdpcm4) &&
                        d.dataSize >= SubSoundDataBytes(d) && platform::DiscResolvePath(parent->path.data(), &host) &&
                        ::stat(host.c_str(), &st) == 0 &&
                        uint64_t(st.st_size) >= uint64_t(d.dataOffset) + SubSoundDataBytes(d);
        sub->opened = ok;
        sub->state = ok ? kOpenReady : kOpenError;
        if (ok) TakeFormat(sub);
    }

    Result Create(const void* data, const char* path, Mode mode, const CreateSoundExInfo* ex, Sound** out) {
        *out = nullptr;
        if (!initialised) return kErrUninitialized;
        // Checked before anything is allocated. A count of 0 is accepted and gives a sound without
        // sub-sounds, for which the description array may be null.
        if (ex == nullptr || ex->numSubSounds < 0 || ex->numSubSounds > 65536 ||
            (ex->numSubSounds > 0 && ex->subSounds == nullptr))
            return kErrInvalidParam;
        SoundImpl* s = HostNew<SoundImpl>();
        if (s == nullptr) return kErrMemory;
        // Only the flags that matter for playing are kept. kNonBlocking is not among them, so it
        // is read from the argument further down.
        s->mode = mode & (kLoopOff | kLoopNormal | k2D | k3D | kHardware | kHeadRelative | kCustomRolloff);
        s->image = static_cast<const uint8_t*>(data);
        s->imageLength = ex->length;
        if (path != nullptr) s->path.assign(path, path + std::strlen(path) + 1);
        for (int i = 0; i < ex->numSubSounds; ++i) {
            SoundImpl* sub = HostNew<SoundImpl>();
            if (sub == nullptr) {
                // The sound is not in the list yet, so this frees everything made so far and
                // nothing else refers to it.
                FreeSound(s);
                return kErrMemory;
            }
            sub->parent = s;
            sub->desc = ex->subSounds[i];
            // A stream opens only the sub-sound asked for, or each when
            // GetSubSound asks for it.
            if (path != nullptr && ex->initialSubSound >= 0 && ex->initialSubSound != i) sub->desc.dataSize = 0;
            sub->onDemand = path != nullptr && ex->initialSubSound == kSubSoundOnDemand;
            sub->mode = s->mode;
            sub->state = kOpenLoading;
            s->subs.push_back(sub);
        }
        sounds.push_back(s);
        if ((mode & kNonBlocking) != 0) {
            s->pending = true;
            s->state = kOpenLoading;
        } else {
            // Opened here, under the lock: the mix waits while files are read and decoded. The
            // result of Create is kOk even if opening fails; the open state tells.
            s->state = Open(s);
        }
        *out = s;
        return kOk;
    }

    Voice* Find(uint32_t id, Result* r) {
        // An id holds the slot plus one in its low 8 bits and the generation above them: 0x503 is
        // slot 2, generation 5. If that slot has moved on to generation 6 because its sound was
        // cut off, stolenGeneration is 5 and the caller learns the channel was stolen. Only the
        // latest theft is remembered; older ids are simply invalid.
        const uint32_t index = (id & 0xFF) - 1;
        const uint32_t generation = id >> 8;
        if (id == 0 || index >= uint32_t(maxChannels)) {
            *r = kErrInvalidHandle;
            return nullptr;
        }
        Voice& v = voices[index];
        if (v.generation != generation) {
            *r = v.stolenGeneration == generation ? kErrChannelStolen : kErrInvalidHandle;
            return nullptr;
        }
        *r = kOk;
        return &v;
    }

    // The listener's frame for this block: left, up and ahead.
    struct Basis {
        Vec3 left, up, forward;
    };
    Basis ListenerBasis() const {
        Basis b;
        b.forward = Normal(listener.forward, Vec3{0, 0, 1});
        b.up = Normal(listener.up, Vec3{0, 1, 0});
        // Up cross forward points left: with up (0, 1, 0) and forward (0, 0, 1) it gives (1, 0,
        // 0). If the two are parallel there is no such direction and the x axis stands in.
        b.left = Normal(Cross(b.up, b.forward), Vec3{1, 0, 0});
        return b;
    }

    // The gains of a voice for this block: left, right, send, remote.
    void Gains(const Voice& v, const Basis& basis, float g[4]) const {
        // The division brings 16-bit samples to -1 … 1, the scale of the buses. The stored volume
        // is not limited, so the limit of 0 to 4 is put on here.
        const float volume = std::clamp(v.volume, 0.0f, 4.0f) / 32768.0f;
        float attenuation = 1.0f, gl = 1.0f, gr = 1.0f;
        if ((v.mode & k3D) != 0) {
            Vec3 local = v.position;
            // A head-relative position is already in the listener's frame, with x to the left, so
            // it is used as it stands. The others are made relative to the listener and turned
            // into that frame.
            if ((v.mode & kHeadRelative) == 0) {
                const Vec3 d = Sub(v.position, listener.position);
                local = {Dot(d, basis.left), Dot(d, basis.up), Dot(d, basis.forward)};
            }
            const float distance = std::sqrt(Dot(local, local));
            if ((v.mode & kCustomRolloff) != 0 && v.rolloffCount > 0) {
                attenuation = Rolloff(v, distance);
            } else {
                // Full level within a distance of 1, then falling with distance: 0.25 at a
                // distance of 4. The max also keeps a sound at the listener's own place from
                // dividing by zero.
                attenuation = 1.0f / std::max(1.0f, distance);
            }
            // Pan by the direction across the listener: −1 left … 1 right,
            // at a constant power (the squares of the two sides add to 2)
            // that keeps a centred sound at full level on both.
            const float across = std::sqrt(local.x * local.x + local.z * local.z);
            // Straight above or below there is no sideways direction, and the sound stays in the
            // middle instead of being divided by almost nothing.
            const float pan = across > 1e-4f ? std::clamp(-local.x / across, -1.0f, 1.0f) : 0.0f;
            // The cap keeps the nearer side at full level, so only the farther side drops. At a
            // pan of 0.5 the left is sqrt(0.5) = 0.71 and the right, sqrt(1.5) = 1.22, is cut to
            // 1.
            gl = std::min(1.0f, std::sqrt(1.0f - pan));
            gr = std::min(1.0f, std::sqrt(1.0f + pan));
        }
        const float level = volume * attenuation;
        // A voice sent to remotes leaves the stereo buses and the reverb entirely; what is heard
        // of it in the main output is added from the remote's bus in MixBlock.
        if (v.speakerMask != 0) {
            g[0] = g[1] = g[2] = 0.0f;
            g[3] = level;
            return;
        }
        const float dry = Level(v.reverb.Direct);
        g[0] = level * gl * dry;
        g[1] = level * gr * dry;
        g[2] = reverb.Active() ? level * Level(v.reverb.Room) : 0.0f;
        g[3] = 0.0f;
    }

    // Straight lines between points whose x is a distance and whose y is a level. The points have
    // to come in order of rising distance. With (1, 1) and (5, 0.2), a distance of 3 is halfway
    // and gives 0.6. Before the first point and after the last the end levels hold, and a negative
    // level counts as 0.
    static float Rolloff(const Voice& v, float distance) {
        const Vec3* p = v.rolloff;
        const int n = v.rolloffCount;
        if (distance <= p[0].x) return std::max(0.0f, p[0].y);
        for (int i = 1; i < n; ++i) {
            if (distance <= p[i].x) {
                const float span = p[i].x - p[i - 1].x;
                const float t = span > 0.0f ? (distance - p[i - 1].x) / span : 1.0f;
                return std::max(0.0f, p[i - 1].y + (p[i].y - p[i - 1].y) * t);
            }
        }
        return std::max(0.0f, p[n - 1].y);
    }

    // Makes n frames, at most kBlock, since the buses are no longer than that. Voices go into the
    // buses first, then the reverb, then the remotes' share, and clipping to 16 bits comes last,
    // so loud sounds that cancel out are not cut one by one.
    void MixBlock(int16_t* out, int n) {
        Buses& bus = *buses;
        std::fill_n(bus.left, n, 0.0f);
        std::fill_n(bus.right, n, 0.0f);
        std::fill_n(bus.send, n, 0.0f);
        for (auto& r : bus.remote) std::fill_n(r, n, 0.0f);
        bool anyRemote = false;
        const Basis basis = ListenerBasis();
        for (int c = 0; c < maxChannels; ++c) {
            Voice& v = voices[c];
            if (!v.active || v.paused || v.sound == nullptr) continue;
            float g[4];
            Gains(v, basis, g);
            // A new voice begins at its own gains. Without this it would fade in from 0 over its
            // first block and lose its attack.
            if (!v.started) {
                std::copy(g, g + 4, v.gains);
                v.started = true;
            }
            // The two channels are kept apart only for a stereo sound played flat in the main
            // output. A positioned or remote voice has to be a single signal, because its gains
            // place it.
            const bool split = v.cursor.channels == 2 && (v.mode & k3D) == 0 && v.speakerMask == 0;
            int made = 0;
            if (v.feed != nullptr && v.feed->Running()) {
                // A streamed sound: its window refilled wherever the
                // resampler comes to the end of what it holds.
                while (made < n && v.feed->Feed(v.cursor)) {
                    const int got = Resample(v.cursor, n - made, bus.a + made, split ? bus.b + made : nullptr);
                    made += got;
                    // Leave the loop when the cursor stopped for another reason than an empty
                    // window, or made nothing at all. The second test keeps a refill that brings
                    // no progress from looping for ever with the lock held.
                    if (!v.cursor.starved || got == 0) break;
                }
            } else {
                made = Resample(v.cursor, n, bus.a, split ? bus.b : nullptr);
            }
            if (v.speakerMask != 0) {
                for (int r = 0; r < kControllerSpeakers; ++r) {
                    if ((v.speakerMask & (1u << r)) == 0) continue;
                    Accumulate(bus.remote[r], bus.a, made, v.gains[3], g[3]);
                    anyRemote = true;
                }
            } else {
                AccumulateMain(bus.left, bus.right, bus.send, bus.a, split ? bus.b : bus.a, made, v.gains, g);
            }
            std::copy(g, g + 4, v.gains);
            // Fewer frames than asked for means the sound is over. This comes after the frames
            // were added to the buses, so the tail is still heard.
            if (made < n) Silence(v);
        }
        reverb.Process(bus.send, bus.left, bus.right, n);
        for (int r = 0; r < kControllerSpeakers; ++r) {
            Remote& remote = remotes[r];
            // anyRemote is true if a voice went to any of the remotes, so a remote without a voice
            // of its own then records the zeros of its bus. A remote that is switched off is
            // silent in the main output too.
            const bool heard = remote.on && anyRemote;
            if (!remote.record) {
                if (!heard) continue;
                remote.record = platform::MakeHostArray<int16_t>(kRemoteRecord);
                if (!remote.record) continue;
                std::fill_n(remote.record.get(), kRemoteRecord, int16_t(0));
            }
            int at = remote.at;
            // The record is a ring, so a block may have to be split: with `at` at 31900 and 1024
            // frames, 100 go to the end and 924 to the start.
            for (int done = 0; done < n;) {
                // Up to the record's end at a time.
                const int span = std::min(n - done, kRemoteRecord - at);
                int16_t* record = remote.record.get() + at;
                // Silence is written too, so the record keeps time with the mix and a reader does
                // not get old sound again.
                if (!heard) {
                    std::fill_n(record, span, int16_t(0));
                } else {
                    const float* s = bus.remote[r] + done;
                    float peak = remote.peak;
                    for (int i = 0; i < span; ++i) {
                        // Limited before the cast, since a float outside the range of int16_t has
                        // no defined result. The peak is taken from the unlimited value and can be
                        // above 1.
                        record[i] = static_cast<int16_t>(std::clamp(s[i] * 32768.0f, -32768.0f, 32767.0f));
                        peak = std::max(peak, std::fabs(s[i]));
                        bus.left[done + i] += s[i] * kRemoteInMain;
                        bus.right[done + i] += s[i] * kRemoteInMain;
                    }
                    remote.peak = peak;
                }
                done += span;
                at += span;
                if (at >= kRemoteRecord) at = 0;
            }
            remote.at = at;
        }
        for (int i = 0; i < n; ++i) {
            out[i * 2] = static_cast<int16_t>(std::clamp(bus.left[i] * 32768.0f, -32768.0f, 32767.0f));
            out[i * 2 + 1] = static_cast<int16_t>(std::clamp(bus.right[i] * 32768.0f, -32768.0f, 32767.0f));
        }
    }

    void MixLocked(int16_t* out, int frames) {
        // No buses means before Init or after Release. The output is still filled, so the caller
        // does not play whatever was in its buffer, and nothing goes to the capture.
        if (buses == nullptr) {
            std::fill_n(out, size_t(frames) * 2, int16_t(0));
            return;
        }
        // 2500 frames, for example, are made as 1024, 1024 and 452.
        for (int done = 0; done < frames;) {
            const int n = std::min(kBlock, frames - done);
            MixBlock(out + done * 2, n);
            done += n;
        }
        platform::SoundCaptureWrite(out, frames, rate);
    }
};

SystemImpl* Sys() { return gSystem; }
SoundImpl* Impl(Sound* s) { return static_cast<SoundImpl*>(s); }
const SoundImpl* Impl(const Sound* s) { return static_cast<const SoundImpl*>(s); }

// A channel call: the system locked and the voice found, or the result.
template <typename F>
Result WithVoice(uint32_t id, F&& f) {
    // The lock is held while f runs, so f must not call back into the kit's public functions. The
    // system comes from gSystem and not from the channel, which is only a number and may outlive
    // it.
    std::lock_guard<std::mutex> lock(gLock);
    SystemImpl* sys = Sys();
    if (sys == nullptr || !sys->initialised) return kErrUninitialized;
    Result r;
    Voice* v = sys->Find(id, &r);
    if (v == nullptr) return r;
    return f(*sys, *v);
}

// A call on a voice that still plays (an ended one is gone for it).
template <typename F>
Result WithPlaying(uint32_t id, F&& f) {
    return WithVoice(id, [&](SystemImpl& sys, Voice& v) -> Result {
        if (!v.active) return kErrInvalidHandle;
        return f(sys, v);
    });
}

// The step is in 32.32 fixed point, source frames per output frame: 48000 Hz into a 32000 Hz mix
// is 1.5, or 1.5 * 2^32. The limit of 64 times the output rate applies to the step only;
// v.frequency keeps what was set.
void SetStep(const SystemImpl& sys, Voice& v) {
    const double hz = std::clamp(static_cast<double>(v.frequency), 0.0, sys.rate * 64.0);
    v.cursor.step = static_cast<uint64_t>(hz / sys.rate * 4294967296.0);
}

}  // namespace

// ---- memory, creation -------------------------------------------------------

Result MemoryInitialize(void* pool, size_t size) {
    std::lock_guard<std::mutex> lock(gLock);
    // The pool can be changed only while nothing is allocated from it, since blocks of the old one
    // would otherwise be freed into the new one.
    if (gSystem != nullptr || gMemory.InUse() != 0) return kErrInvalidParam;
    gMemory.SetPool(pool, size);
    return kOk;
}

Result MemoryGetStats(int* current, int* peak, int* overhead) {
    std::lock_guard<std::mutex> lock(gLock);
    if (current) *current = static_cast<int>(std::min<size_t>(gMemory.InUse(), 0x7FFFFFFF));
    if (peak) *peak = static_cast<int>(std::min<size_t>(gMemory.Peak(), 0x7FFFFFFF));
    if (overhead) *overhead = static_cast<int>(std::min<size_t>(gMemory.Overhead(), 0x7FFFFFFF));
    return kOk;
}

Result SystemCreate(System** system) {
    std::lock_guard<std::mutex> lock(gLock);
    if (system == nullptr) return kErrInvalidParam;
    *system = nullptr;
    if (gSystem != nullptr) return kErrInvalidParam;
    // Pointers to the previous system stay usable until here, and no longer.
    HostDelete(gReleased);
    gReleased = nullptr;
    gSystem = HostNew<SystemImpl>();
    if (gSystem == nullptr) return kErrMemory;
    *system = gSystem;
    return kOk;
}

void DebugSetLevel(int level) { gDebugLevel = level; }

// ---- system ------------------------------------------------------------------

Result System::GetVersion(uint32_t* version) const {
    if (version) *version = kVersion;
    return kOk;
}

Result System::SetSoftwareChannels(int) { return kOk; }

Result System::SetSoftwareFormat(int rate, int, int, int, int) {
    std::lock_guard<std::mutex> lock(gLock);
    auto* sys = static_cast<SystemImpl*>(this);
    // Fixed once initialised: the reverb, the device and the steps of the playing voices are all
    // worked out from this rate.
    if (sys->initialised || rate < 8000 || rate > 192000) return kErrInvalidParam;
    sys->rate = rate;
    return kOk;
}

Result System::SetSpeakerMode(int mode) {
    std::lock_guard<std::mutex> lock(gLock);
    static_cast<SystemImpl*>(this)->speakerMode = mode;
    return kOk;
}

Result System::GetSpeakerMode(int* mode) const {
    std::lock_guard<std::mutex> lock(gLock);
    if (mode) *mode = static_cast<const SystemImpl*>(this)->speakerMode;
    return kOk;
}

Result System::Init(int maxChannels, uint32_t flags, const void*) {
    auto* sys = static_cast<SystemImpl*>(this);
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (sys->initialised) return kErrInvalidParam;
        sys->maxChannels = std::clamp(maxChannels, 1, kMaxChannels);
        sys->buses = HostNew<Buses>();
        if (sys->buses == nullptr) return kErrMemory;
        sys->ConfigureReverb();
        // Set, with the buses made, before the device is asked to start, because its first pull
        // may come before StartAudio returns.
        sys->initialised = true;
    }
    // With this flag neither a device nor the clock drives the mix: time passes for the sounds
    // only when the caller uses Render.
    if ((flags & kInitNoOutput) != 0) return kOk;
    // A device pulls the mix; without one, Update mixes on the time base.
    // Asked outside the lock: the device's first pull takes it.
    bool device = false;
    if (std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend()) {
        device = backend->StartAudio(sys->rate, sys);
    }
    std::lock_guard<std::mutex> lock(gLock);
    sys->device = device;
    sys->clocked = !device;
    sys->clockStart = OSGetTime();
    sys->clockFrames = 0;
    return kOk;
}

Result System::SetStreamBufferSize(uint32_t, uint32_t) { return kOk; }

Result System::Update() {
    std::lock_guard<std::mutex> lock(gLock);
    auto* sys = static_cast<SystemImpl*>(this);
    if (!sys->initialised) return kErrUninitialized;
    for (size_t i = 0; i < sys->sounds.size(); ++i) {
        SoundImpl* s = sys->sounds[i];
        // Opening happens here, in the caller's thread and under the lock. The parent goes before
        // its children, so a sub-sound asked for while its stream was still loading is checked in
        // the same Update.
        if (s->pending) s->state = sys->Open(s);
        for (SoundImpl* sub : s->subs) {
            if (sub->pending) sys->OpenSub(s, sub);
        }
    }
    // Nobody hears this mix, but it is what moves the voices on: sounds reach their end, the
    // remotes' records fill, and an open capture gets its frames.
    if (sys->clocked) {
        const OSTime now = OSGetTime();
        // Counted from the start of the clock and not from the last Update, so that rounding does
        // not add up. At 32000 Hz, after 1/60, 2/60 and 3/60 of a second, 533, 1066 and 1600
        // frames are due, and the Updates mix 533, 533 and 534.
        const int64_t due = (now - sys->clockStart) * sys->rate / OS_TIMER_CLOCK;
        int64_t frames = due - sys->clockFrames;
        if (frames > kMaxClockedFrames) {
            // Moves the count past the skipped part. With the frames added below it ends at
            // exactly what is due, and the next Update does not try to catch up.
            sys->clockFrames = due - kMaxClockedFrames;
            frames = kMaxClockedFrames;
        }
        // A second at a time, into a scratch of that size.
        sys->clockFrames += frames;
        while (frames > 0) {
            const int n = static_cast<int>(std::min<int64_t>(frames, 32000));
            sys->scratch.resize(size_t(n) * 2);
            sys->MixLocked(sys->scratch.data(), n);
            frames -= n;
        }
    }
    return kOk;
}

Result System::Release() {
    auto* sys = static_cast<SystemImpl*>(this);
    bool device;
    {
        std::lock_guard<std::mutex> lock(gLock);
        device = sys->device;
    }
    // Done before anything is freed and without the lock: a pull under way needs the lock to
    // finish.
    if (device) {
        if (std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend()) backend->StopAudio();
    }
    std::lock_guard<std::mutex> lock(gLock);
    for (SoundImpl* s : sys->sounds) sys->FreeSound(s);
    sys->sounds.clear();
    HostDelete(sys->buses);
    sys->buses = nullptr;
    sys->initialised = false;
    sys->device = sys->clocked = false;
    // Voice does not free its stores itself, so they go before the slot is overwritten. The sounds
    // went first, and FreeSound has ended the voices that used them.
    for (Voice& v : sys->voices) {
        platform::HostFree(v.rolloff);
        HostDelete(v.feed);
        v = Voice();
    }
    // The object itself stays: a call from another thread that still
    // holds it finds a system that is not initialised.
    if (gSystem == sys) gSystem = nullptr;
    // A second Release of the same system comes here with gReleased already set to it, and must
    // not free the object it is running on.
    if (gReleased != sys) {
        HostDelete(gReleased);
        gReleased = sys;
    }
    return kOk;
}

Result System::Set3DListenerAttributes(int listener, const Vec3* position, const Vec3*, const Vec3* forward,
                                       const Vec3* up) {
    // There is a single listener, number 0. A null pointer leaves that part as it was. The
    // directions may have any length, as ListenerBasis normalises them for each block.
    if (listener != 0) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    Listener& l = static_cast<SystemImpl*>(this)->listener;
    if (position) l.position = *position;
    if (forward) l.forward = *forward;
    if (up) l.up = *up;
    return kOk;
}

Result System::GetReverbProperties(ReverbProperties* properties) const {
    if (properties == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    *properties = static_cast<const SystemImpl*>(this)->reverbProps;
    return kOk;
}

Result System::SetReverbProperties(const ReverbProperties* properties) {
    if (properties == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    auto* sys = static_cast<SystemImpl*>(this);
    sys->reverbProps = *properties;
    sys->ConfigureReverb();
    return kOk;
}

Result System::CreateSound(const void* data, Mode mode, const CreateSoundExInfo* exinfo, Sound** sound) {
    if (sound == nullptr) return kErrInvalidParam;
    *sound = nullptr;
    if (data == nullptr && exinfo != nullptr && exinfo->length > 0) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    return static_cast<SystemImpl*>(this)->Create(data, nullptr, mode, exinfo, sound);
}

Result System::CreateStream(const char* path, Mode mode, const CreateSoundExInfo* exinfo, Sound** sound) {
    if (sound == nullptr) return kErrInvalidParam;
    *sound = nullptr;
    if (path == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    return static_cast<SystemImpl*>(this)->Create(nullptr, path, mode, exinfo, sound);
}

Result System::PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel) {
    if (channel) *channel = Channel();
    if (sound == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    auto* sys = static_cast<SystemImpl*>(this);
    if (!sys->initialised) return kErrUninitialized;
    SoundImpl* s = Impl(sound);
    if (s->state == kOpenLoading) return kErrNotReady;
    // Neither samples nor a checked stream: a parent sound, or a sub-sound that failed to open.
    if (s->pcm == nullptr && !s->opened) return s->state == kOpenError ? kErrFormat : kErrInvalidParam;
    // A streamed one is read from its file as the channel plays it.
    std::string host;
    // Resolved before a slot is chosen, so that a failure here does not cut off another sound.
    if (s->opened && !platform::DiscResolvePath(s->parent->path.data(), &host)) return kErrFile;
    int index = channelIndex;
    if (index == kChannelFree) {
        for (int i = 0; i < sys->maxChannels && index < 0; ++i) {
            if (!sys->voices[i].active) index = i;
        }
        // All busy: the least important one, the oldest among equals.
        if (index < 0) {
            // A higher number is less important, and serial grows with each start. With priorities
            // 128, 200, 200 and serials 5, 9, 7 the third is taken. Paused voices count as busy
            // and can be taken as well.
            index = 0;
            for (int j = 1; j < sys->maxChannels; ++j) {
                const Voice& w = sys->voices[j];
                const Voice& b = sys->voices[index];
                if (w.priority > b.priority || (w.priority == b.priority && w.serial < b.serial)) index = j;
            }
        }
    }
    if (index < 0 || index >= sys->maxChannels) return kErrInvalidParam;
    Voice& v = sys->voices[index];
    if (s->opened && v.feed == nullptr && (v.feed = HostNew<StreamFeed>()) == nullptr) return kErrMemory;
    // Only a voice cut off while active is marked as stolen. The id of one that had already ended
    // becomes plainly invalid.
    if (v.active) v.stolenGeneration = v.generation;
    Silence(v);
    v.generation = (v.generation + 1) & 0xFFFFFF;
    // 24 bits are what fits into the id above the slot. 0 is skipped because a stolenGeneration of
    // 0 stands for none.
    if (v.generation == 0) v.generation = 1;
    const uint32_t generation = v.generation, stolen = v.stolenGeneration;
    // The voice's stores are carried across the reset below, which puts everything else, from
    // volume to reverb, back to its defaults. Left out, both would leak.
    Vec3* store = v.rolloff;
    StreamFeed* feed = v.feed;
    v = Voice();
    v.generation = generation;
    v.stolenGeneration = stolen;
    v.rolloff = store;
    v.feed = feed;
    v.active = true;
    v.paused = paused;
    v.sound = s;
    v.mode = s->mode;
    v.serial = ++sys->serial;
    v.frequency = s->rate;
    v.cursor.pcm = s->pcm;
    v.cursor.frames = s->frames;
    v.cursor.channels = s->channels;
    v.cursor.loop = (s->mode & kLoopNormal) != 0;
    v.cursor.loopStart = s->loopStart;
    v.cursor.loopEnd = s->loopEnd;
    SetStep(*sys, v);
    // The first window is read at once, so a file that cannot be read shows up as an error here
    // and not as silence later. The slot's earlier sound has already been ended by then.
    if (s->opened && (!v.feed->Start(host.c_str(), s->desc) || !v.feed->Feed(v.cursor))) {
        Silence(v);
        return kErrFile;
    }
    if (channel) *channel = Channel(static_cast<uint32_t>(index + 1) | (generation << 8));
    return kOk;
}

void System::Render(int16_t* stereo, int frames) {
    if (stereo == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> lock(gLock);
    static_cast<SystemImpl*>(this)->MixLocked(stereo, frames);
}

Result System::ReadControllerSpeaker(int remote, int16_t* out, int count, float* peak) {
    if (remote < 0 || remote >= kControllerSpeakers || count < 0 || count > kRemoteRecord) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    Remote& r = static_cast<SystemImpl*>(this)->remotes[remote];
    if (out != nullptr) {
        for (int i = 0; i < count; ++i) {
            // The latest count samples, oldest first. Adding the length keeps the index from going
            // negative: with `at` 10 and count 100, the first one comes from (10 - 100 + 32000) %
            // 32000 = 31910.
            out[i] = r.record ? r.record[(r.at - count + i + kRemoteRecord) % kRemoteRecord] : int16_t(0);
        }
    }
    if (peak != nullptr) *peak = r.peak;
    // Each call starts a new peak, also when the caller did not ask for the value.
    r.peak = 0.0f;
    return kOk;
}

Result System::ControllerCommand(int remote, int command) {
    if (remote < 0 || remote >= kControllerSpeakers || (command != 0 && command != 1)) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    static_cast<SystemImpl*>(this)->remotes[remote].on = command == 1;
    return kOk;
}

int System::OutputRate() const { return static_cast<const SystemImpl*>(this)->rate; }

int System::PlayingChannels() const {
    std::lock_guard<std::mutex> lock(gLock);
    int n = 0;
    for (const Voice& v : static_cast<const SystemImpl*>(this)->voices) n += v.active && !v.paused ? 1 : 0;
    return n;
}

// ---- sounds ------------------------------------------------------------------

Result Sound::GetOpenState(OpenState* state) const {
    if (state == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    *state = Impl(this)->state;
    return kOk;
}

Result Sound::GetNumSubSounds(int* count) const {
    if (count == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    *count = static_cast<int>(Impl(this)->subs.size());
    return kOk;
}

Result Sound::GetSubSound(int index, Sound** sub) {
    if (sub == nullptr) return kErrInvalidParam;
    *sub = nullptr;
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    SoundImpl* s = Impl(this);
    if (index < 0 || static_cast<size_t>(index) >= s->subs.size()) return s->state == kOpenLoading ? kErrNotReady : kErrInvalidParam;
    SoundImpl* child = s->subs[static_cast<size_t>(index)];
    // An on-demand stream's sub-sound may be asked for while the stream
    // itself is still opening; it opens after it.
    if (child->onDemand) {
        // Asked for: it opens at the next Update (its open state tells).
        if (!child->opened && !child->pending) {
            if (s->state == kOpenError) return kErrFile;
            // Also reached after a failed check, so asking again tries again. The pointer is
            // handed out while the sub-sound is still loading; PlaySound answers kErrNotReady
            // until an Update has opened it.
            child->pending = true;
            child->state = kOpenLoading;
        }
        *sub = child;
        return kOk;
    }
    if (s->state == kOpenLoading) return kErrNotReady;
    if (child->state != kOpenReady) return kErrFormat;
    *sub = child;
    return kOk;
}

Result Sound::SetMode(Mode mode) {
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    SoundImpl* s = Impl(this);
    Mode keep = s->mode;
    // Loop and dimension flags replace the old ones only when the call names one of that group.
    // The last group is only ever added to. PlaySound copies the mode, so playing channels keep
    // theirs, and a parent's change does not reach its sub-sounds.
    if ((mode & (kLoopOff | kLoopNormal)) != 0) keep = (keep & ~(kLoopOff | kLoopNormal)) | (mode & (kLoopOff | kLoopNormal));
    if ((mode & (k2D | k3D)) != 0) keep = (keep & ~(k2D | k3D)) | (mode & (k2D | k3D));
    keep |= mode & (kHardware | kHeadRelative | kCustomRolloff);
    s->mode = keep;
    return kOk;
}

Result Sound::GetMode(Mode* mode) const {
    if (mode == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    *mode = Impl(this)->mode;
    return kOk;
}

Result Sound::GetFormat(uint32_t* frames, float* rate, int* channels) const {
    std::lock_guard<std::mutex> lock(gLock);
    if (Sys() == nullptr) return kErrUninitialized;  // its system (and the sound) are gone
    const SoundImpl* s = Impl(this);
    if (s->pcm == nullptr && !s->opened) return kErrNotReady;
    if (frames) *frames = s->frames;
    if (rate) *rate = s->rate;
    if (channels) *channels = s->channels;
    return kOk;
}

Result Sound::Release() {
    std::lock_guard<std::mutex> lock(gLock);
    SystemImpl* sys = Sys();
    SoundImpl* s = Impl(this);
    if (sys == nullptr) return kErrUninitialized;
    // Sub-sounds go with their sound.
    if (s->parent != nullptr) return kErrInvalidParam;
    auto it = std::find(sys->sounds.begin(), sys->sounds.end(), s);
    if (it == sys->sounds.end()) return kErrInvalidHandle;
    // Out of the list before it is freed, so the list holds no dead pointer. FreeSound also ends
    // the channels playing it or its sub-sounds.
    sys->sounds.erase(it);
    sys->FreeSound(s);
    return kOk;
}

// ---- channels ----------------------------------------------------------------

Result Channel::SetMode(Mode mode) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        // Looping is read from the cursor while mixing, so it is changed there and takes effect at
        // the next block.
        if ((mode & (kLoopOff | kLoopNormal)) != 0) v.cursor.loop = (mode & kLoopNormal) != 0;
        Mode keep = v.mode;
        // Unlike Sound::SetMode, naming 2D or 3D also clears the head-relative and custom roll-off
        // flags, unless the same call gives them again.
        if ((mode & (k2D | k3D)) != 0) keep = (keep & ~(k2D | k3D | kHeadRelative | kCustomRolloff)) | (mode & (k2D | k3D));
        keep |= mode & (kHardware | kHeadRelative | kCustomRolloff);
        v.mode = keep;
        return kOk;
    });
}

Result Channel::SetPriority(int priority) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        v.priority = std::clamp(priority, 0, 256);
        return kOk;
    });
}

Result Channel::SetLoopPoints(uint32_t start, uint32_t end) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        // The end is the last frame of the loop, not the one after it: 1000 frames allow 0 to 999.
        if (start > end || end >= v.cursor.frames) return kErrInvalidParam;
        v.cursor.loopStart = start;
        v.cursor.loopEnd = end;
        return kOk;
    });
}

Result Channel::SetVolume(float volume) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        // A value that is not finite would pass through the buses into everything mixed with it,
        // so it becomes silence.
        v.volume = std::isfinite(volume) ? volume : 0.0f;
        return kOk;
    });
}

Result Channel::SetFrequency(float hz) {
    return WithPlaying(m_id, [&](SystemImpl& sys, Voice& v) {
        v.frequency = std::isfinite(hz) ? std::max(0.0f, hz) : 0.0f;
        SetStep(sys, v);
        return kOk;
    });
}

Result Channel::GetFrequency(float* hz) const {
    if (hz == nullptr) return kErrInvalidParam;
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        *hz = v.frequency;
        return kOk;
    });
}

Result Channel::Set3DAttributes(const Vec3* position, const Vec3* velocity) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        if (position) v.position = *position;
        if (velocity) v.velocity = *velocity;
        return kOk;
    });
}

Result Channel::Set3DCustomRolloff(const Vec3* points, int count) {
    if (count < 0 || (count > 0 && points == nullptr)) return kErrInvalidParam;
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        if (v.rolloff == nullptr && count > 0) {
            // Made at full size once, so later curves for this slot are copied in without
            // allocating.
            v.rolloff = static_cast<Vec3*>(platform::HostAlloc(sizeof(Vec3) * kMaxRolloffPoints, alignof(Vec3)));
            if (v.rolloff == nullptr) return kErrMemory;
        }
        // Points beyond the limit are dropped. A count of 0 brings back the plain fall with
        // distance, even with the custom flag set.
        v.rolloffCount = std::min(count, kMaxRolloffPoints);
        std::copy(points, points + v.rolloffCount, v.rolloff);
        return kOk;
    });
}

Result Channel::GetReverbProperties(ChannelReverbProperties* properties) const {
    if (properties == nullptr) return kErrInvalidParam;
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        *properties = v.reverb;
        return kOk;
    });
}

Result Channel::SetReverbProperties(const ChannelReverbProperties* properties) {
    if (properties == nullptr) return kErrInvalidParam;
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        v.reverb = *properties;
        return kOk;
    });
}

Result Channel::SetPaused(bool paused) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        // A paused voice is passed over by the mix and keeps its position and last gains, so it
        // goes on from the same frame.
        v.paused = paused;
        return kOk;
    });
}

Result Channel::GetPaused(bool* paused) const {
    if (paused == nullptr) return kErrInvalidParam;
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        *paused = v.paused;
        return kOk;
    });
}

Result Channel::IsPlaying(bool* playing) const {
    if (playing == nullptr) return kErrInvalidParam;
    *playing = false;
    // An ended voice answers kOk with false for as long as its slot is not used again; after that
    // the id gives an error and the value stays false. A paused voice counts as playing.
    return WithVoice(m_id, [&](SystemImpl&, Voice& v) {
        *playing = v.active;
        return kOk;
    });
}

Result Channel::Stop() {
    return WithVoice(m_id, [&](SystemImpl&, Voice& v) {
        // Ends at once, without a fade, and may be called on a voice that has already ended.
        Silence(v);
        return kOk;
    });
}

Result Channel::SetControllerSpeaker(uint32_t mask) {
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        // One bit for each remote: 5 means remotes 0 and 2. 0 puts the voice back into the main
        // output.
        v.speakerMask = mask & 0xF;
        return kOk;
    });
}

Result Channel::GetPosition(uint32_t* frame) const {
    if (frame == nullptr) return kErrInvalidParam;
    // The cursor's position is 32.32 fixed point; the upper half is the whole frame.
    return WithPlaying(m_id, [&](SystemImpl&, Voice& v) {
        *frame = static_cast<uint32_t>(v.cursor.position >> 32);
        return kOk;
    });
}

}  // namespace audiokit
