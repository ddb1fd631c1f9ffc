#include "host/Video.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "host/Host.h"
#include "host/HostMemory.h"
#include "host/OSSystem.h"
#include "host/OSTime.h"
#include "host/Platform.h"
#include "host/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Framebuffer;

// The shared pictures' control blocks come from malloc: one is made per shown
// frame, and the game's heaps are kept out of the retrace.
template <typename T>
using MallocAllocator = platform::HostAllocator<T>;

// The pictures shown at retraces. Each is copied once from the game's
// buffer and then shared, unchanged, by the screenshot and the window; when
// the last holder lets go it comes back here to be filled again, so a run
// makes only as many as are held at once (four with a window).
class PicturePool {
public:
    std::shared_ptr<Framebuffer> Take() {
        Framebuffer* fb = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                fb = m_free.back();
                m_free.pop_back();
            }
        }
        if (!fb) fb = new Framebuffer;
        return std::shared_ptr<Framebuffer>(fb, Returner{this}, MallocAllocator<Framebuffer>());
    }

private:
    struct Returner {
        PicturePool* pool;
        void operator()(Framebuffer* fb) const {
            std::lock_guard<std::mutex> lock(pool->m_mutex);
            pool->m_free.push_back(fb);
        }
    };
    std::mutex m_mutex;  // taken last, after the video's and a backend's
    std::vector<Framebuffer*> m_free;
};

struct VideoState {
    std::mutex mutex;
    bool started = false;
    Clock::time_point start;
    Framebuffer* pendingFb = nullptr;
    bool pendingBlack = false;
    Framebuffer* flushedFb = nullptr;
    bool flushedBlack = false;
    int pendingShift[2] = {0, 0};
    int flushedShift[2] = {0, 0};
    int64_t lastShownRetrace = 0;
    uint32_t shownFrames = 0;
    int frameLimit = 0;
    bool limitRaised = false;
    bool unpaced = false;
    std::atomic<uint64_t> pacedWaits{0};  // retrace waits that slept until their retrace
    PicturePool pictures;
    std::shared_ptr<const Framebuffer> lastPicture;  // the last one shown while not blanked
    std::shared_ptr<const Framebuffer> black;        // shown while blanked, made for each blank spell
    std::shared_ptr<platform::HostBackend> backend;
    // The copy of the shown buffer made by the copier thread, off the
    // game's frame, when the game writes its buffers only through display
    // copies (which wait for it). copyBusy from the retrace that hands the
    // copy over until the picture is presented.
    bool copyBehind = false;
    bool copyBusy = false;
    const Framebuffer* copySource = nullptr;
    std::shared_ptr<Framebuffer> copyPicture;
    std::condition_variable copyDone;  // a copy handed over or finished
    bool copierStarted = false;
};

VideoState& State() {
    static VideoState* state = new VideoState;  // used until the very end of the program
    return *state;
}

Clock::duration RetracePeriod() {
    const int hz = platform::GetConsoleSettings().euRgb60 ? 60 : 50;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000LL / hz));
}

void StartClock(VideoState& v) {
    if (!v.started) {
        v.started = true;
        v.start = Clock::now();
    }
}

int64_t RetraceIndex(const VideoState& v, Clock::time_point t) { return (t - v.start) / RetracePeriod(); }

// Moves the picture by the screen position, black where it uncovers.
void ShiftPicture(Framebuffer& picture, int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    const int w = Framebuffer::kWidth, h = Framebuffer::kHeight;
    if (dx <= -w || dx >= w || dy <= -h || dy >= h) {
        std::fill(picture.pixels.begin(), picture.pixels.end(), platform::PackRGBA(0, 0, 0, 255));
        return;
    }
    const platform::HostVector<uint32_t> source = picture.pixels;
    for (int y = 0; y < h; ++y) {
        const int sy = y - dy;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            picture.At(x, y) = sx >= 0 && sx < w && sy >= 0 && sy < h ? source[size_t(sy) * w + size_t(sx)]
                                                                      : platform::PackRGBA(0, 0, 0, 255);
        }
    }
}

void WaitForCopy(VideoState& v, std::unique_lock<std::mutex>& lock) {
    v.copyDone.wait(lock, [&] { return !v.copyBusy; });
}

// Copies each handed-over buffer into its picture and presents it, one at a
// time and in order (the next retrace waits for the one before).
void CopierLoop(VideoState& v) {
    std::unique_lock<std::mutex> lock(v.mutex);
    for (;;) {
        v.copyDone.wait(lock, [&] { return v.copyPicture != nullptr; });
        std::shared_ptr<Framebuffer> picture = std::move(v.copyPicture);
        const Framebuffer* source = v.copySource;
        lock.unlock();
        std::copy(source->pixels.begin(), source->pixels.end(), picture->pixels.begin());
        lock.lock();
        ShiftPicture(*picture, v.flushedShift[0], v.flushedShift[1]);
        v.copySource = nullptr;
        if (v.backend) v.backend->Present(std::move(picture));
        v.copyBusy = false;
        v.copyDone.notify_all();
    }
}

// One retrace of the console's output as the fixed clock counts it.
OSTime FixedClockRetrace() { return OSMillisecondsToTicks(1000) / (platform::GetConsoleSettings().euRgb60 ? 60 : 50); }

}  // namespace

void VIInit() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    StartClock(v);
}

void VIConfigure(const GXRenderModeObj* /*mode*/) {}

void VISetNextFrameBuffer(platform::Framebuffer* frameBuffer) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.pendingFb = frameBuffer;
}

void VISetBlack(bool black) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.pendingBlack = black;
}

void VIEndLoopPass(OSTime clockBefore) {
    if (OSIsFixedClock() && OSGetTime() == clockBefore) OSAdvanceFixedClock(FixedClockRetrace());
}

void VIFlush() {
    // The fixed clock moves one retrace for each picture handed over: the
    // game's frames then last a retrace each, and its pacing waits for the
    // retraces as it would on the console.
    if (OSIsFixedClock()) OSAdvanceFixedClock(FixedClockRetrace());
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.flushedFb = v.pendingFb;
    v.flushedBlack = v.pendingBlack;
    v.flushedShift[0] = v.pendingShift[0];
    v.flushedShift[1] = v.pendingShift[1];
}

void VIWaitForRetrace() {
    platform::PollHost();
    VideoState& v = State();
    Clock::time_point due;
    int64_t index;
    bool unpaced = false;
    {
        std::lock_guard<std::mutex> lock(v.mutex);
        StartClock(v);
        unpaced = v.unpaced;
        index = unpaced ? v.lastShownRetrace + 1 : RetraceIndex(v, Clock::now()) + 1;
        due = v.start + index * RetracePeriod();
    }
    if (!unpaced) {
        std::this_thread::sleep_until(due);
        ++v.pacedWaits;
    }

    bool raiseLimit = false;
    {
        std::unique_lock<std::mutex> lock(v.mutex);
        // Two threads waiting for the same retrace show one picture.
        if (index <= v.lastShownRetrace) return;
        v.lastShownRetrace = index;
        WaitForCopy(v, lock);  // pictures are presented in order
        std::shared_ptr<const Framebuffer> shown;
        if (!(v.flushedBlack || !v.flushedFb)) {
            // A picture of the game's: the black one is not kept for the next
            // blank spell (rare, and a whole picture's memory meanwhile), and
            // the last picture, when no one else holds it, is filled again
            // instead of a second one being taken (both under the lock, so
            // no reader sees the swap).
            v.black.reset();
            v.lastPicture.reset();
        }
        if (v.flushedBlack || !v.flushedFb) {
            if (!v.black) {
                auto black = std::make_shared<Framebuffer>();
                std::fill(black->pixels.begin(), black->pixels.end(), platform::PackRGBA(0, 0, 0, 255));
                v.black = std::move(black);
            }
            shown = v.black;
        } else if (v.copyBehind) {
            // Copied while the game goes on to its next frame: it writes this
            // buffer again only through a display copy, which waits.
            std::shared_ptr<Framebuffer> picture = v.pictures.Take();
            v.lastPicture = picture;
            v.copySource = v.flushedFb;
            v.copyPicture = std::move(picture);
            v.copyBusy = true;
            if (!v.copierStarted) {
                v.copierStarted = true;
                std::thread(CopierLoop, std::ref(v)).detach();  // lives as long as the state, to the end
            }
            v.copyDone.notify_all();
        } else {
            // The one copy of the frame: the game may draw into its buffer
            // again once the next one is shown.
            std::shared_ptr<Framebuffer> picture = v.pictures.Take();
            picture->pixels = v.flushedFb->pixels;
            ShiftPicture(*picture, v.flushedShift[0], v.flushedShift[1]);
            shown = std::move(picture);
            v.lastPicture = shown;
        }
        ++v.shownFrames;
        if (v.backend && shown) v.backend->Present(std::move(shown));
        if (v.frameLimit > 0 && v.shownFrames >= uint32_t(v.frameLimit) && !v.limitRaised) {
            v.limitRaised = true;
            raiseLimit = true;
        }
    }
    if (raiseLimit) platform::RaisePowerOff();
}

uint32_t VIGetRetraceCount() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    StartClock(v);
    if (v.unpaced) return static_cast<uint32_t>(v.lastShownRetrace);
    return static_cast<uint32_t>(RetraceIndex(v, Clock::now()));
}

uint32_t VIGetTvFormat() { return platform::GetConsoleSettings().euRgb60 ? VI_TVFORMAT_EURGB60 : VI_TVFORMAT_PAL; }

uint32_t VIGetDTVStatus() { return 1; }

uint32_t VIGetScanMode() { return platform::GetConsoleSettings().progressive ? VI_SCANMODE_PROG : VI_SCANMODE_INT; }

uint32_t VIGetNextField() { return (VIGetRetraceCount() & 1) ? VI_FIELD_BELOW : VI_FIELD_ABOVE; }

namespace platform {

std::shared_ptr<HostBackend> CurrentBackend() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.backend;
}

void SetBackend(std::unique_ptr<HostBackend> backend) {
    VideoState& v = State();
    std::shared_ptr<HostBackend> old;
    {
        std::unique_lock<std::mutex> lock(v.mutex);
        WaitForCopy(v, lock);  // its picture goes to the backend it was shown on
        old = std::move(v.backend);
        v.backend = std::move(backend);
    }
    // The old backend (its window and thread) closes outside the lock, or
    // later in the hands of its last holder.
    old.reset();
}

void VideoSetFrameLimit(int frames) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.frameLimit = frames;
    v.limitRaised = false;
}

void VideoSetUnpaced(bool on) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    StartClock(v);
    // Paced again: the retrace grid goes on from the last retrace shown.
    if (v.unpaced && !on) v.start = Clock::now() - v.lastShownRetrace * RetracePeriod();
    v.unpaced = on;
}

uint64_t VideoPacedWaits() { return State().pacedWaits.load(); }

void VideoSetPictureShift(int dx, int dy) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.pendingShift[0] = dx;
    v.pendingShift[1] = dy;
}

uint32_t VideoShownFrames() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.shownFrames;
}

bool VideoLastPicture(Framebuffer* out) {
    VideoState& v = State();
    std::unique_lock<std::mutex> lock(v.mutex);
    WaitForCopy(v, lock);
    if (!v.lastPicture) return false;
    out->pixels = v.lastPicture->pixels;
    return true;
}

void VideoCopyInBackground(bool on) {
    VideoState& v = State();
    std::unique_lock<std::mutex> lock(v.mutex);
    WaitForCopy(v, lock);
    v.copyBehind = on;
}

void VideoFinishCopyOf(const Framebuffer* buffer) {
    VideoState& v = State();
    std::unique_lock<std::mutex> lock(v.mutex);
    v.copyDone.wait(lock, [&] { return !v.copyBusy || v.copySource != buffer; });
}

}  // namespace platform
