/*
 * Keeps one streamed sub-sound decoded a window at a time, from an open file to the pointers a
 * voice cursor reads. Start checks the description against the file and resets the state; each
 * Feed then finds the loop-start samples if needed, refills the window when the cursor has left
 * it, and hands out its base and length. Refill and FindLoopStart both go through Skip and Decode,
 * which move a Place: a frame number together with the sample history needed to go on from there.
 * Feed fails until Start has succeeded, and again after Stop.
 */
#include "host/audio/StreamFeed.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "host/HostMemory.h"
#include "host/audio/SampleDecode.h"

namespace audiokit {

namespace {

constexpr uint32_t kAdpcmSamples = kAdpcmFrameSamples;
constexpr uint32_t kAdpcmBytes = kAdpcmFrameBytes;
constexpr uint32_t kAdpcmBlock = kAdpcmBlockFrames;
// ADPCM frames read at a time (per channel).
constexpr uint32_t kChunkFrames = 64;

}  // namespace

bool PlayableSubSound(const SubSoundDesc& d) {
    // loopEnd is inclusive, so it must lie below length, and this holds for sounds that never loop
    // too. Two channels is the limit because the histories, the window and m_wrap have room for
    // two.
    return d.rate != 0 && d.channels >= 1 && d.channels <= 2 && d.length != 0 && d.loopEnd < d.length &&
           d.loopStart <= d.loopEnd;
}

bool StreamFeed::Start(const char* hostPath, const SubSoundDesc& desc) {
    Stop();
    if (!PlayableSubSound(desc) || (desc.codec != kCodecPcm16Big && desc.codec != kCodecAdpcm4)) return false;
    const uint64_t bytes = SubSoundDataBytes(desc);
    struct stat st {};
    // The sum is made in 64 bits so that a large offset cannot wrap round and pass the size test.
    if (desc.dataSize < bytes || ::stat(hostPath, &st) != 0 || uint64_t(st.st_size) < uint64_t(desc.dataOffset) + bytes)
        return false;
    if (m_window == nullptr) {
        // Sized for two channels whatever this sound has, so the same store serves any later
        // Start.
        m_window = static_cast<int16_t*>(platform::HostAlloc(size_t(kWindowFrames) * 2 * sizeof(int16_t)));
        if (m_window == nullptr) return false;
    }
    m_file = std::fopen(hostPath, "rb");
    if (m_file == nullptr) return false;
    m_desc = desc;
    m_base = m_held = 0;
    m_place = Place();
    // UINT32_MAX is odd and so no multiple of 14: no ADPCM frame start matches it before
    // FindLoopStart sets a real mark.
    m_markFrame = UINT32_MAX;
    m_marked = false;
    m_wrapFrame = UINT32_MAX;
    return true;
}

void StreamFeed::Stop() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

StreamFeed::~StreamFeed() {
    Stop();
    platform::HostFree(m_window);
}

bool StreamFeed::ReadAt(uint64_t offset, uint8_t* out, size_t bytes) {
    return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, bytes, m_file) == bytes;
}

bool StreamFeed::Decode(Place& place, uint32_t count, int16_t* out) {
    const SubSoundDesc& d = m_desc;
    const int channels = d.channels;
    if (place.frame >= d.length) return count == 0;
    // Clipped to the sound's end, so a caller may ask for more than is left.
    count = std::min(count, d.length - place.frame);
    if (d.codec == kCodecPcm16Big) {
        // Read in place, then each big-endian pair turned into its sample.
        auto* bytes = reinterpret_cast<uint8_t*>(out);
        const size_t n = size_t(count) * channels;
        if (!ReadAt(d.dataOffset + uint64_t(place.frame) * channels * 2, bytes, n * 2)) return false;
        for (size_t i = 0; i < n; ++i) {
            uint8_t pair[2];
            // The pair is copied out first because out[i] overlays the same two bytes; 0x12 0x34
            // becomes 0x1234.
            std::memcpy(pair, bytes + i * 2, 2);
            out[i] = static_cast<int16_t>((pair[0] << 8) | pair[1]);
        }
        place.frame += count;
        return true;
    }
    const uint32_t total = (d.length + kAdpcmSamples - 1) / kAdpcmSamples;
    const uint32_t first = place.frame;
    uint32_t k = place.frame / kAdpcmSamples;
    // Rounded up to whole ADPCM frames: from frame 14, a count of 20 decodes ADPCM frames 1 and 2
    // and leaves the place at 42, not 34. Callers therefore ask for multiples of 14 or run to the
    // end.
    const uint32_t endFrame = (first + count + kAdpcmSamples - 1) / kAdpcmSamples;
    uint8_t data[2][kChunkFrames * kAdpcmBytes];
    while (k < endFrame) {
        // Its block: kAdpcmBlock frames of each channel, one channel after
        // the other.
        const uint32_t block = k / kAdpcmBlock, j = k % kAdpcmBlock;
        // The last block may be short, and its second channel then starts sooner: with 1500 ADPCM
        // frames in all, block 1 holds 476 per channel, so channel 1 begins 476 × 8 = 3808 bytes
        // in.
        const uint32_t inBlock = std::min(kAdpcmBlock, total - block * kAdpcmBlock);
        const uint32_t m = std::min({inBlock - j, endFrame - k, kChunkFrames});
        const uint64_t blockAt = d.dataOffset + uint64_t(block) * kAdpcmBlock * kAdpcmBytes * channels;
        for (int c = 0; c < channels; ++c) {
            if (!ReadAt(blockAt + uint64_t(c) * inBlock * kAdpcmBytes + uint64_t(j) * kAdpcmBytes, data[c],
                        size_t(m) * kAdpcmBytes))
                return false;
        }
        for (uint32_t f = 0; f < m; ++f) {
            // Noted before decoding, while the history is still that of the samples just before
            // this frame.
            Note(place);
            const uint32_t frame0 = (k + f) * kAdpcmSamples;
            for (int c = 0; c < channels; ++c) {
                const uint8_t* bytes = data[c] + size_t(f) * kAdpcmBytes;
                const int predictor = (bytes[0] >> 4) & 7;
                const int scale = bytes[0] & 0x0F;
                const int64_t c1 = d.coefficients[c][predictor * 2];
                const int64_t c2 = d.coefficients[c][predictor * 2 + 1];
                int32_t h1 = place.history[c][0], h2 = place.history[c][1];
                for (uint32_t s = 0; s < kAdpcmSamples && frame0 + s < d.length; ++s) {
                    const uint8_t byte = bytes[1 + s / 2];
                    const int nibble = (s & 1) != 0 ? (byte & 0x0F) : (byte >> 4);
                    const int32_t value = nibble >= 8 ? nibble - 16 : nibble;
                    // The coefficients have 11 fraction bits, so 2048 stands for 1.0. With h1 =
                    // 1000, c1 = 2048, c2 = 0, scale 3 and nibble 15 (value -1), the sample is
                    // 1000 - 8 = 992.
                    const int64_t sample = ((h1 * c1 + h2 * c2) >> 11) + int64_t(value) * (int64_t(1) << scale);
                    const int32_t clipped = static_cast<int32_t>(std::clamp<int64_t>(sample, -32768, 32767));
                    // The history takes the clipped value, since the next prediction builds on
                    // what was output.
                    h2 = h1;
                    h1 = clipped;
                    const uint32_t at = frame0 + s;
                    if (at >= first && at < first + count) out[size_t(at - first) * channels + c] = static_cast<int16_t>(clipped);
                }
                place.history[c][0] = h1;
                place.history[c][1] = h2;
            }
            place.frame = std::min(frame0 + kAdpcmSamples, d.length);
        }
        k += m;
    }
    return true;
}

bool StreamFeed::Skip(Place& place, uint32_t frame) {
    // PCM samples do not depend on earlier ones, so the place can simply jump.
    if (m_desc.codec == kCodecPcm16Big) {
        place.frame = frame;
        return true;
    }
    int16_t scratch[kChunkFrames * kAdpcmSamples * 2];
    while (place.frame < frame) {
        if (!Decode(place, std::min(frame - place.frame, kChunkFrames * kAdpcmSamples), scratch)) return false;
    }
    Note(place);
    return true;
}

bool StreamFeed::Refill(uint32_t frame) {
    const int channels = m_desc.channels;
    const uint32_t aligned = frame - frame % kAdpcmSamples;
    const uint32_t end = m_base + m_held;
    // Keeping the tail needs the decoder to stand exactly at the window's end. For example, with
    // base 0 and 4102 held, frame 4101 aligns to 4088: 14 frames move to the front and 4088 new
    // ones follow.
    if (m_held > 0 && aligned >= m_base && aligned <= end && m_place.frame == end) {
        // What the window holds from there on stays; the decoder goes on.
        const uint32_t keep = end - aligned;
        std::memmove(m_window, m_window + size_t(aligned - m_base) * channels, size_t(keep) * channels * sizeof(int16_t));
        m_base = aligned;
        m_held = keep;
    } else {
        // Elsewhere (a loop gone back): decoded from the nearest place
        // before it that is known.
        Place from;
        // If the decoder is already past the target, from stays at frame 0 with zero history, the
        // sound's start.
        if (m_place.frame <= aligned) from = m_place;
        if (m_marked && m_mark.frame <= aligned && m_mark.frame > from.frame) from = m_mark;
        m_place = from;
        m_base = aligned;
        m_held = 0;
        if (!Skip(m_place, aligned)) return false;
    }
    const uint32_t count = std::min(kWindowFrames - m_held, m_desc.length - (m_base + m_held));
    if (count == 0) return true;
    if (!Decode(m_place, count, m_window + size_t(m_held) * channels)) {
        // The window may be partly overwritten, so none of it is offered.
        m_held = 0;
        return false;
    }
    m_held += count;
    return true;
}

bool StreamFeed::FindLoopStart(uint32_t loopStart) {
    const int channels = m_desc.channels;
    // Decoding can only begin at an ADPCM frame: loop start 100 gives mark 98, and the wanted
    // sample is 2 frames in.
    const uint32_t mark = loopStart - loopStart % kAdpcmSamples;
    if (mark != m_markFrame) {
        m_markFrame = mark;
        m_marked = false;
    }
    if (loopStart >= m_base && loopStart < m_base + m_held) {
        std::copy_n(m_window + size_t(loopStart - m_base) * channels, channels, m_wrap);
    } else {
        // Works on a copy, so the window's own decoder does not move. Skip notes the mark on
        // arrival, which spares Refill a decode from the start when the loop goes back.
        Place from;
        if (m_marked) from = m_mark;
        else if (m_place.frame <= mark) from = m_place;
        if (!Skip(from, mark)) return false;
        int16_t frame[kAdpcmSamples * 2];
        if (!Decode(from, kAdpcmSamples, frame)) return false;
        std::copy_n(frame + size_t(loopStart - mark) * channels, channels, m_wrap);
    }
    m_wrapFrame = loopStart;
    return true;
}

bool StreamFeed::Feed(VoiceCursor& v) {
    if (m_file == nullptr) return false;
    const bool loop = v.loop && v.loopStart <= v.loopEnd && v.loopEnd < v.frames;
    v.wrap = nullptr;
    if (loop) {
        if (m_wrapFrame != v.loopStart && !FindLoopStart(v.loopStart)) return false;
        v.wrap = m_wrap;
    }
    // The position is 32.32 fixed point, with the whole frame in the upper half.
    uint64_t idx = v.position >> 32;
    if (loop && idx > v.loopEnd) {
        const uint64_t span = uint64_t(v.loopEnd - v.loopStart + 1) << 32;
        // Folds an overshoot back into the loop: with loop 100 to 199 and position 250, (250 -
        // 200) % 100 = 50 gives frame 150.
        idx = (v.loopStart + ((v.position - ((uint64_t(v.loopEnd) + 1) << 32)) % span >> 32));
    }
    if (idx < v.frames) {
        // The frame and the one after it, unless it is the last before the
        // loop goes back or the sound ends.
        const uint64_t boundary = loop ? v.loopEnd : v.frames - 1;
        const uint64_t need = idx == boundary ? idx : idx + 1;
        if (idx < m_base || need >= uint64_t(m_base) + m_held) {
            if (!Refill(static_cast<uint32_t>(idx))) return false;
        }
    }
    // Nothing held: the sound has ended.
    v.pcm = m_held > 0 ? m_window : nullptr;
    v.base = m_base;
    v.held = m_held;
    return m_held > 0 || idx >= v.frames;
}

}  // namespace audiokit
