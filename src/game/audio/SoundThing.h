/*
 * Holds the state a sound item shares with its subclasses and leaves playback to their overrides.
 * The flag accessors do work here, reading and writing m_nFlags, while the volume, azimuth and
 * pitch setters ignore their argument and the matching getters return zero, whatever the
 * constructor stored.
 */
#pragma once
// The base of sound items: a volume (0 to 1024), an azimuth (degrees), a
// pitch and three flags behind a virtual interface whose base versions do
// nothing.
#include <cstdint>

struct SoundThingInfo;

class SoundThing {
public:
    enum : uint32_t { kActive = 1u, kLooping = 2u, kInHead = 4u };

    SoundThing() = default;
    SoundThing(int32_t volume, float pitch, int32_t azimuth) : m_nVolume(volume), m_nAzimuth(azimuth), m_fPitch(pitch) {}
    virtual ~SoundThing() = default;
    SoundThing(const SoundThing&) = delete;
    SoundThing& operator=(const SoundThing&) = delete;

    virtual void Update() {}
    virtual void SetSound_Info(SoundThingInfo*) {}
    virtual int GetSound_Info(SoundThingInfo*) { return 0; }
    virtual void Volume(long) {}
    virtual long Volume() { return 0; }
    virtual void Azimuth(long) {}
    virtual long Azimuth() { return 0; }
    virtual void Pitch(float) {}
    virtual float Pitch() { return 0.0f; }
    virtual void Pause() {}
    virtual void Resume() {}
    virtual int Start() { return 0; }
    virtual void Stop() {}
    // Reports the flag alone; Start and Stop in this class do not change it.
    virtual bool Active() { return (m_nFlags & kActive) != 0; }
    virtual void Active(bool on) { SetFlag(kActive, on); }
    virtual bool Looping() { return (m_nFlags & kLooping) != 0; }
    virtual void Looping(bool on) { SetFlag(kLooping, on); }
    virtual bool InHead() { return (m_nFlags & kInHead) != 0; }
    virtual void InHead(bool on) { SetFlag(kInHead, on); }

protected:
    // Touches one bit: clearing kLooping (2) in flags 3 leaves 1.
    void SetFlag(uint32_t bit, bool on) { m_nFlags = on ? (m_nFlags | bit) : (m_nFlags & ~bit); }

    int32_t m_nVolume = 0;
    int32_t m_nAzimuth = 0;
    float m_fPitch = 0.0f;
    uint32_t m_nFlags = 0;
};
