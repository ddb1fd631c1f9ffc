// The windowed backend. One thread of its own does all SDL work: it opens
// the window, shows the pictures handed over at each retrace, turns window
// events into the console's requests (closing the window is a power-off,
// F12 or Home a reset) and hands input events to the SDL remotes
// (RemoteSdl.h), whose samples the frame loop makes in InputFrame. With a
// scripted input file the script drives the remotes and the devices are
// left alone. The sound device is opened and closed by the window thread
// too; SDL's audio thread pulls the mix from the audio kit.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/Host.h"
#include "host/OSSystem.h"
#include "host/Video.h"
#include "host/remote/HostFrame.h"
#include "host/remote/RemoteScript.h"
#include "host/sdl/RemoteSdl.h"

namespace platform {

namespace {

constexpr const char* kTitle = "Marrowfen";

// Where the picture lies in the window.
struct PictureRect {
    int x;
    int y;
    int w;
    int h;
};

// The largest rectangle of the given aspect centred in an area.
PictureRect Letterbox(int areaW, int areaH, bool wide) {
    const int aspectW = wide ? 16 : 4;
    const int aspectH = wide ? 9 : 3;
    PictureRect r{0, 0, areaW, areaH};
    if (int64_t(areaW) * aspectH > int64_t(areaH) * aspectW) {
        r.w = static_cast<int>(int64_t(areaH) * aspectW / aspectH);
        r.x = (areaW - r.w) / 2;
    } else {
        r.h = static_cast<int>(int64_t(areaW) * aspectH / aspectW);
        r.y = (areaH - r.h) / 2;
    }
    return r;
}

class SdlBackend final : public HostBackend {
public:
    SdlBackend(const ConsoleSettings& settings, const remote::ScriptPlayer* script)
        : m_wide(settings.aspectRatio == SC_ASPECT_RATIO_16x9), m_devices(script == nullptr) {
        if (script) m_script = std::make_unique<remote::ScriptedInput>(*script);
    }

    ~SdlBackend() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    // Starts the window thread and waits for it to report whether SDL came up.
    bool Open() {
        m_thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_opened || m_failed; });
        if (m_failed) {
            lock.unlock();
            m_thread.join();
            return false;
        }
        return true;
    }

    void Present(std::shared_ptr<const Framebuffer> picture) override {
        std::shared_ptr<const Framebuffer> unseen;  // a picture the window skipped, let go outside the lock
        std::lock_guard<std::mutex> lock(m_mutex);
        unseen = std::move(m_frame);
        m_frame = std::move(picture);
        m_wake.notify_all();
    }

    void InputFrame() override {
        if (m_script) return m_script->Frame();
        // The devices' state once per retrace.
        const uint32_t retrace = VIGetRetraceCount();
        if (m_inputStarted && retrace == m_lastRetrace) return;
        m_inputStarted = true;
        m_lastRetrace = retrace;
        remote::RemoteSdlFrame(ClockMs());
    }

    int64_t ClockMs() const override { return m_script ? m_script->ClockMs() : remote::MonotonicMs(); }
    bool ThreadedDiscReads() const override { return true; }
    const char* Name() const override { return "sdl"; }

    bool StartAudio(int rate, AudioSource* source) override {
        if (source == nullptr) return false;
        return AudioRequest(rate, source);
    }
    void StopAudio() override { AudioRequest(0, nullptr); }

private:
    // Hands an audio open (source set) or close to the window thread and
    // waits for it; false when the device did not open or the window
    // thread has ended.
    bool AudioRequest(int rate, AudioSource* source) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_opened || m_stop) return false;
        const uint64_t ticket = ++m_audioTicket;
        m_audioRate = rate;
        m_audioWanted = source;
        m_wake.notify_all();
        m_wake.wait(lock, [&] { return m_audioDoneTicket >= ticket || m_stop; });
        return m_audioDoneTicket >= ticket && m_audioOpen;
    }

    static void AudioCallback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlBackend*>(user);
        AudioSource* source = self->m_audioSource.load(std::memory_order_acquire);
        if (source != nullptr) source->RenderAudio(reinterpret_cast<int16_t*>(stream), bytes / 4);
        else std::memset(stream, 0, static_cast<size_t>(bytes));
    }

    // On the window thread.
    void CloseAudio() {
        if (m_audioDevice != 0) SDL_CloseAudioDevice(m_audioDevice);  // waits for a pull under way
        m_audioDevice = 0;
        m_audioSource.store(nullptr, std::memory_order_release);
    }

    bool OpenAudio(int rate, AudioSource* source) {
        CloseAudio();
        static std::atomic<bool> said{false};
        if (!m_audioInit) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                if (!said.exchange(true))
                    std::fprintf(stderr, "marrowfen: no sound device (%s); the game runs without sound\n",
                                 SDL_GetError());
                return false;
            }
            m_audioInit = true;
        }
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &AudioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        m_audioSource.store(source, std::memory_order_release);
        // No changes allowed: SDL converts rate and format to the device's.
        m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_audioDevice == 0) {
            m_audioSource.store(nullptr, std::memory_order_release);
            if (!said.exchange(true))
                std::fprintf(stderr, "marrowfen: no sound device (%s); the game runs without sound\n", SDL_GetError());
            return false;
        }
        SDL_PauseAudioDevice(m_audioDevice, 0);
        return true;
    }

    void ServeAudioRequest() {
        uint64_t ticket;
        int rate;
        AudioSource* source;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_audioTicket == m_audioDoneTicket) return;
            ticket = m_audioTicket;
            rate = m_audioRate;
            source = m_audioWanted;
        }
        bool open = false;
        if (source != nullptr) open = OpenAudio(rate, source);
        else CloseAudio();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_audioOpen = open;
        m_audioDoneTicket = ticket;
        m_wake.notify_all();
    }

    void Report(bool opened) {
        std::lock_guard<std::mutex> lock(m_mutex);
        (opened ? m_opened : m_failed) = true;
        m_wake.notify_all();
    }

    bool Init() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT/SIGTERM are ours
        SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");  // free all at SDL_Quit
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "marrowfen: no window (%s); running headless\n", SDL_GetError());
            return false;
        }
        // When no display answers, SDL falls back to drivers that show
        // nothing; that is a headless run unless asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(chosen && *chosen)) {
            std::fprintf(stderr, "marrowfen: no display answers; running headless\n");
            SDL_Quit();
            return false;
        }
        const int width = 1280;
        const int height = m_wide ? 720 : 960;
        m_window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (m_window) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (m_window && !m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (m_renderer) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          Framebuffer::kWidth, Framebuffer::kHeight);
        }
        if (!m_texture) {
            std::fprintf(stderr, "marrowfen: cannot open the window (%s); running headless\n", SDL_GetError());
            Close();
            return false;
        }
        // A black picture shown at once: the renderer prepares its drawing
        // now (a software renderer compiles code), before the game starts up,
        // rather than in the middle of the first frames.
        {
            const Framebuffer black;
            SDL_UpdateTexture(m_texture, nullptr, black.pixels.data(), Framebuffer::kWidth * 4);
            Draw();
        }
        if (m_devices) {
            remote::RemoteSdlInit();
            if (m_wide) remote::RemoteSdlSetPictureAspect(16, 9);
        }
        return true;
    }

    void Close() {
        CloseAudio();
        if (m_devices) remote::RemoteSdlShutdown();
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        m_texture = nullptr;
        m_renderer = nullptr;
        m_window = nullptr;
        SDL_Quit();  // also frees what SDL set up besides video (D-Bus)
    }

    void PumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                PostPowerOff();
            } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                       (e.key.keysym.sym == SDLK_F12 || e.key.keysym.sym == SDLK_HOME)) {
                PostReset();
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                m_redraw = true;
            }
            if (m_devices) remote::RemoteSdlHandleEvent(e);
        }
        if (m_devices) remote::RemoteSdlService();
    }

    // Draws the picture as large as the window allows at 4:3 or 16:9, with
    // black bars on the other sides.
    void Draw() {
        int outW = 0;
        int outH = 0;
        SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
        const PictureRect r = Letterbox(outW, outH, m_wide);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
        SDL_RenderPresent(m_renderer);
    }

    void Run() {
        if (!Init()) {
            Report(false);
            return;
        }
        Report(true);
        for (;;) {
            std::shared_ptr<const Framebuffer> fresh;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Wake for a new picture, or often enough to keep the window responsive.
                m_wake.wait_for(lock, std::chrono::milliseconds(8), [this] {
                    return m_frame || m_stop || m_audioTicket != m_audioDoneTicket;
                });
                if (m_stop) break;
                fresh = std::move(m_frame);
            }
            ServeAudioRequest();
            PumpEvents();
            if (fresh) {
                SDL_UpdateTexture(m_texture, nullptr, fresh->pixels.data(), Framebuffer::kWidth * 4);
                fresh.reset();  // uploaded: the picture can be used again
                m_redraw = true;
            }
            if (m_redraw) {
                Draw();
                m_redraw = false;
            }
        }
        Close();
    }

    const bool m_wide;
    const bool m_devices;  // the keyboard, mouse and controllers drive the remotes (no script)
    // Input of the thread that reads the pads.
    std::unique_ptr<remote::ScriptedInput> m_script;
    bool m_inputStarted = false;
    uint32_t m_lastRetrace = 0;
    // The window thread, and what it shares under m_mutex.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_opened = false;
    bool m_failed = false;
    bool m_stop = false;
    bool m_redraw = false;
    std::shared_ptr<const Framebuffer> m_frame;  // the newest picture, not yet uploaded
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    // The sound device: requests under m_mutex, served by the window thread.
    uint64_t m_audioTicket = 0;
    uint64_t m_audioDoneTicket = 0;
    int m_audioRate = 0;
    AudioSource* m_audioWanted = nullptr;
    bool m_audioOpen = false;
    bool m_audioInit = false;                         // window thread only
    SDL_AudioDeviceID m_audioDevice = 0;              // window thread only
    std::atomic<AudioSource*> m_audioSource{nullptr};  // read by SDL's audio thread
};

}  // namespace

std::unique_ptr<HostBackend> CreateSdlBackend(const ConsoleSettings& settings, const remote::ScriptPlayer* script) {
    auto backend = std::make_unique<SdlBackend>(settings, script);
    if (!backend->Open()) return nullptr;
    return backend;
}

}  // namespace platform
