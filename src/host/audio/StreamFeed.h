#pragma once
// A streamed sub-sound as one channel plays it: its data read from the
// disc file and decoded a window of frames at a time, just ahead of where
// the channel plays, instead of the whole sound at once. The window holds
// the sound's frames in their own order, so the resampler reads it as it
// reads a whole sound; where a loop goes back, the decoder starts again
// from the place it noted at the loop's start (ADPCM carries the last two
// samples from frame to frame, so a place is a frame and those samples).
//
// The ADPCM arithmetic is that of SampleDecode's decoder, sample for
// sample.
#include <cstdint>
#include <cstdio>

#include "host/audio/AudioKit.h"
#include "host/audio/Mixer.h"

namespace audiokit {

// Whether a sub-sound's description can be played: rate, channels, length
// and loop points.
bool PlayableSubSound(const SubSoundDesc& d);

class StreamFeed {
public:
    // Frames the window holds: a whole number of ADPCM frames.
    static constexpr uint32_t kWindowFrames = 14 * 293;

    StreamFeed() = default;
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;
    ~StreamFeed();

    // Opens the file at a host path for the sub-sound; false when it cannot
    // be opened or does not hold the sub-sound's data.
    bool Start(const char* hostPath, const SubSoundDesc& desc);
    // Closes the file; the window's store stays for the next start.
    void Stop();
    bool Running() const { return m_file != nullptr; }

    // Points the cursor at the window, made to hold the frame the cursor is
    // at and the one after it (and, when it loops, its loop-start frame).
    // False when the data cannot be read: the channel ends.
    bool Feed(VoiceCursor& cursor);

private:
    struct Place {
        uint32_t frame = 0;  // the next frame decoded (a whole ADPCM frame's first)
        int32_t history[2][2] = {};  // each channel's last two samples
    };

    // Decodes count frames (whole ADPCM frames, or up to the end) from the
    // place on into out, channels interleaved; the place moves on.
    bool Decode(Place& place, uint32_t count, int16_t* out);
    // Moves the place to a frame (whole ADPCM frames) by decoding up to it.
    bool Skip(Place& place, uint32_t frame);
    // The window from the frame's ADPCM frame on, as full as it goes.
    bool Refill(uint32_t frame);
    // The loop-start frame's samples into m_wrap.
    bool FindLoopStart(uint32_t loopStart);
    // Notes the place when it is the one the loop goes back to.
    void Note(const Place& place) {
        if (place.frame == m_markFrame) {
            m_mark = place;
            m_marked = true;
        }
    }
    bool ReadAt(uint64_t offset, uint8_t* out, size_t bytes);

    std::FILE* m_file = nullptr;
    SubSoundDesc m_desc;
    int16_t* m_window = nullptr;  // kWindowFrames × 2 samples
    uint32_t m_base = 0, m_held = 0;
    Place m_place;  // the decoder, at m_base + m_held while it fills the window
    // The place at the loop start's ADPCM frame, once passed.
    uint32_t m_markFrame = 0;
    Place m_mark;
    bool m_marked = false;
    uint32_t m_wrapFrame = UINT32_MAX;
    int16_t m_wrap[2] = {};
};

}  // namespace audiokit
