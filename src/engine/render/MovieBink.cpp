// The movie library's calls over the host decoder: frame numbers from 1,
// decoding into the registered frame buffers in turn, and the timing that
// says when a frame is due, on the movie clock (MovieHooks).
#include <cstdio>
#include <string>

#include "engine/render/Movie.h"
#include "host/Disc.h"
#include "host/Video.h"
#include "host/movie/MovieDecoder.h"

// The part of an open movie that callers do not see. BinkOpen creates it and the BINK owns it, so
// it goes with BinkClose. The registered buffers are borrowed: they belong to the player and must
// stay in place while frames are decoded.
struct BinkMovieState {
    std::unique_ptr<movie::MovieDecoder> decoder;
    BINKFRAMEBUFFERS* buffers = nullptr;  // registered: the player's memory
    uint32_t rateNum = 30;
    uint32_t rateDen = 1;
    bool hasAlpha = false;
    // The time line: frame `originFrame` was due at `originMs`.
    bool timed = false;
    uint32_t originMs = 0;
    uint32_t originFrame = 1;
    bool paused = false;
    uint32_t pausedAt = 0;
    // Empty while the movie is whole. Once it is set, BinkDoFrame refuses every further call, and
    // nothing here clears it, so going on takes a fresh BinkOpen.
    std::string broken;
};

// Defined here because Movie.h only forward-declares BinkMovieState, and the unique_ptr needs the
// complete type to delete it.
BINK::~BINK() = default;

namespace {

MovieHooks g_movieHooks;
std::string g_openError;

uint32_t FramesShownMs() {
    const uint32_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
    return uint32_t(uint64_t(platform::VideoShownFrames()) * 1000 / hz);
}

uint32_t NowMs() { return g_movieHooks.nowMs ? g_movieHooks.nowMs() : FramesShownMs(); }

// When frame n (from 1) is due on the movie clock.
uint32_t DueMs(const BinkMovieState& s, uint32_t frame) {
    // Signed, so a frame before the origin gets an earlier time. Each due time is worked out from
    // the origin, so rounding does not add up: at 30000/1001 frames a second, frame 31 with origin
    // frame 1 is due 1001 ms after originMs.
    const int64_t frames = int64_t(frame) - int64_t(s.originFrame);
    return uint32_t(int64_t(s.originMs) + frames * 1000 * int64_t(s.rateDen) / int64_t(s.rateNum));
}

}  // namespace

void SetMovieHooks(const MovieHooks& hooks) { g_movieHooks = hooks; }
const MovieHooks& GetMovieHooks() { return g_movieHooks; }

HBINK BinkOpen(const char* name, uint32_t) {
    std::string hostPath;
    DVDFileInfo file;
    // DVDOpen serves only to test that the disc has the file and to get a reason when it does not.
    // The decoder opens the resolved host path itself.
    if (name == nullptr || !DVDOpen(name, &file)) {
        g_openError = name ? platform::DiscOpenFailure(name) : "no name";
        if (g_openError.empty()) g_openError = "cannot be opened";
        return nullptr;
    }
    DVDClose(&file);
    if (!platform::DiscResolvePath(name, &hostPath)) {
        g_openError = "cannot be opened";
        return nullptr;
    }
    std::string error;
    std::unique_ptr<movie::MovieDecoder> decoder = movie::OpenMovieFile(hostPath, &error);
    if (!decoder) {
        g_openError = error;
        return nullptr;
    }
    // Created only once the decoder has opened, so the failure returns above leave nothing to
    // free. The caller owns the result and gives it back through BinkClose.
    HBINK bink = new BINK;
    bink->state = std::make_unique<BinkMovieState>();
    const movie::MovieInfo& info = decoder->Info();
    bink->Width = info.width;
    bink->Height = info.height;
    bink->Frames = info.frames;
    bink->FrameNum = 1;
    bink->state->rateNum = info.rateNum;
    bink->state->rateDen = info.rateDen;
    bink->state->hasAlpha = info.hasAlpha;
    bink->state->decoder = std::move(decoder);
    g_openError.clear();
    return bink;
}

// The pointer refers to the stored string, so the next BinkOpen may invalidate it.
const char* BinkGetError() { return g_openError.c_str(); }

void BinkClose(HBINK bink) { delete bink; }

void BinkGetFrameBuffersInfo(HBINK bink, BINKFRAMEBUFFERS* buffers) {
    if (bink == nullptr || buffers == nullptr) return;
    *buffers = BINKFRAMEBUFFERS{};
    buffers->TotalFrames = BINKMAXFRAMEBUFFERS;
    buffers->YABufferWidth = bink->Width;
    buffers->YABufferHeight = bink->Height;
    // Chroma has half the resolution, rounded up so that an odd last column or row still has a
    // sample: width 641 gives 321.
    buffers->cRcBBufferWidth = (bink->Width + 1) / 2;
    buffers->cRcBBufferHeight = (bink->Height + 1) / 2;
    // The last buffer counts as current, so the first frame goes to 0.
    buffers->FrameNum = BINKMAXFRAMEBUFFERS - 1;
    for (BINKFRAMEPLANESET& set : buffers->Frames) {
        set.YPlane.Allocate = 1;
        set.cRPlane.Allocate = 1;
        set.cBPlane.Allocate = 1;
        set.APlane.Allocate = bink->state->hasAlpha ? 1 : 0;
    }
}

// Keeps the pointer, not a copy: BinkDoFrame reads the plane addresses through it and writes
// FrameNum back. A newly opened movie has none registered.
void BinkRegisterFrameBuffers(HBINK bink, BINKFRAMEBUFFERS* buffers) {
    if (bink != nullptr) bink->state->buffers = buffers;
}

int32_t BinkDoFrame(HBINK bink) {
    if (bink == nullptr) return -1;
    BinkMovieState& s = *bink->state;
    if (!s.broken.empty()) return -1;
    if (s.buffers == nullptr || s.buffers->TotalFrames <= 0 || s.buffers->TotalFrames > BINKMAXFRAMEBUFFERS) {
        s.broken = "no frame buffers registered";
        return -1;
    }
    // The decoder counts frames from 0. It seeks only when its position differs, as after BinkGoto
    // or a wrap to frame 1; plain playback runs straight on.
    const uint32_t index = bink->FrameNum - 1;
    if (s.decoder->NextFrame() != index && !s.decoder->Seek(index)) {
        s.broken = s.decoder->Error();
        return -1;
    }
    // The buffers are used in turn: with two, current buffer 1 is followed by 0.
    // Wait_for_Bink_textures works out the same index.
    const uint32_t next = (s.buffers->FrameNum + 1) % uint32_t(s.buffers->TotalFrames);
    BINKFRAMEPLANESET& planes = s.buffers->Frames[next];
    movie::MoviePlanes out;
    out.y = static_cast<uint8_t*>(planes.YPlane.Buffer);
    out.cr = static_cast<uint8_t*>(planes.cRPlane.Buffer);
    out.cb = static_cast<uint8_t*>(planes.cBPlane.Buffer);
    out.a = planes.APlane.Allocate ? static_cast<uint8_t*>(planes.APlane.Buffer) : nullptr;
    out.yPitch = planes.YPlane.BufferPitch;
    out.cPitch = planes.cRPlane.BufferPitch;
    out.aPitch = planes.APlane.BufferPitch;
    if (!s.decoder->DecodeNext(out)) {
        s.broken = s.decoder->Error().empty() ? "the movie ends before its frame " + std::to_string(bink->FrameNum)
                                              : s.decoder->Error();
        return -1;
    }
    // Moved on only after a successful decode, so a failure leaves the last complete buffer as the
    // current one.
    s.buffers->FrameNum = next;
    // The time line starts when the first frame is ready, so the time taken to open, seek and
    // decode does not count as being late.
    if (!s.timed) {
        s.timed = true;
        s.originMs = NowMs();
        s.originFrame = bink->FrameNum;
    }
    return 0;
}

void BinkNextFrame(HBINK bink) {
    if (bink == nullptr) return;
    // Past the last frame the movie wraps to 1, and the next decode then starts a new time line.
    bink->FrameNum = bink->FrameNum >= bink->Frames ? 1 : bink->FrameNum + 1;
    if (bink->FrameNum == 1) bink->state->timed = false;
}

int32_t BinkShouldSkip(HBINK bink) {
    // The last frame is not dropped, so a late movie still reaches its end on screen.
    if (bink == nullptr || bink->FrameNum >= bink->Frames) return 0;
    const BinkMovieState& s = *bink->state;
    // At 30 frames a second with origin frame 1, frame 10 is due at 300 ms and is dropped from 366
    // ms on, when frame 12 is due.
    if (!s.timed || s.paused) return 0;
    // More than a whole frame behind: this one is dropped.
    return int32_t(NowMs()) - int32_t(DueMs(s, bink->FrameNum + 2)) >= 0 ? 1 : 0;
}

int32_t BinkWait(HBINK bink) {
    if (bink == nullptr) return 0;
    const BinkMovieState& s = *bink->state;
    if (s.paused) return 1;
    if (!s.timed) return 0;
    // The current frame is held until the following one is due. The signed difference stays right
    // when the 32-bit clock wraps between the two times.
    return int32_t(NowMs()) - int32_t(DueMs(s, bink->FrameNum + 1)) < 0 ? 1 : 0;
}

int32_t BinkPause(HBINK bink, int32_t pause) {
    if (bink == nullptr) return 0;
    BinkMovieState& s = *bink->state;
    // A second pause changes nothing, so pausedAt keeps the first moment. Pausing at 5000 and
    // resuming at 8000 moves the origin on by 3000.
    if (pause && !s.paused) {
        s.paused = true;
        s.pausedAt = NowMs();
    } else if (!pause && s.paused) {
        s.paused = false;
        // The time line moves on by the pause.
        s.originMs += NowMs() - s.pausedAt;
    }
    return s.paused ? 1 : 0;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t) {
    if (bink == nullptr || bink->Frames == 0) return;
    // Frame 0 becomes 1, and a number past the end becomes the last frame.
    if (frame < 1) frame = 1;
    if (frame > bink->Frames) frame = bink->Frames;
    bink->FrameNum = frame;
    // The frame is due now.
    bink->state->timed = false;
}

const char* BinkIsBroken(HBINK bink) {
    if (bink == nullptr || bink->state->broken.empty()) return nullptr;
    return bink->state->broken.c_str();
}

// Where BinkWait's busy wait goes while the next frame is not due.
void MovieIdle() {
    if (g_movieHooks.idle) g_movieHooks.idle();
    else VIWaitForRetrace();
}
