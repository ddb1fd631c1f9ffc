#pragma once
// The host backend: the one interface between the console's libraries on
// this host and the machine around them. It shows the pictures, brings the
// remotes' input for each frame, keeps the clock the remote library reads
// says how disc reads complete and plays the sound mix. Start-up
// (platform::Start) chooses one backend for the run and installs it; the
// video interface, the remote library and the disc reach it through
// CurrentBackend().
//
// Two backends exist:
//   null  headless and deterministic. Pictures stay in memory (the video
//         interface keeps the last one for the screenshot); input is a
//         scripted input file when one is given, played one step per frame
//         shown against the script's own clock, else no controller is ever
//         connected and the clock is the host's monotonic clock; disc reads
//         complete on the thread that queued them, so a run does the same
//         thing every time. It has no sound device: the audio kit mixes on
//         the time base instead.
//   sdl   a window. One thread of its own does all SDL work: it shows the
//         pictures, turns window events into the console's requests
//         (closing the window is a power-off, F12 or Home a reset) and
//         feeds the keyboard, the mouse and up to two game controllers to
//         the remotes of channels 0 and 1 (host/sdl/RemoteSdl.h); the
//         remotes' clock is the host's monotonic clock. A scripted input
//         file given with it drives the remotes instead of the devices, as
//         on the null backend. Disc reads complete on a reader thread.
#include <cstdint>
#include <memory>

#include "host/Framebuffer.h"
#include "host/Settings.h"

namespace remote {
class ScriptPlayer;
}

namespace platform {

// What a sound device pulls: the audio kit's mix.
class AudioSource {
public:
    // Mixes frames of 16-bit stereo into out. Called on the device's own
    // thread; it must not wait long.
    virtual void RenderAudio(int16_t* out, int frames) = 0;

protected:
    ~AudioSource() = default;
};

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // Video. Shows one picture. Called at each retrace by the thread that
    // waited for it, or by the video's copier thread once the picture is
    // copied (any thread; one at a time, in order, under the video
    // interface's lock, so it must not wait long). The picture is shared,
    // not copied: nobody changes it while it is held, and the backend may
    // keep it as long as it needs.
    // null: nothing (the video interface keeps the last picture).
    // sdl:  hands it to the window thread, which uploads and shows it; a
    //       picture the window has not taken yet is replaced.
    virtual void Present(std::shared_ptr<const Framebuffer> picture) = 0;

    // Input. Brings the remote library's devices up to the frame and makes
    // the samples that are due, before the pads are read
    // (remote::HostFrame). Called by the thread that reads the pads (the
    // main thread, or the loading-screen thread while the main thread is
    // blocked; never two at once). Extra calls within one video frame do
    // nothing, so every loop that reads the pads may call it.
    // null: plays the script one step per frame shown; without a script,
    //       nothing.
    // sdl:  the devices' state gathered by the window thread since the
    //       last call, once per retrace (connections follow hot-plugging;
    //       rumble goes back to the controllers); with a script, as null.
    virtual void InputFrame() = 0;

    // Clock. The remote library's time in ms (remote::ClockMs): sample times
    // and the pad layer's button delays follow it. Called by the thread
    // that reads the pads.
    // null and sdl: the script's time while a script plays (it advances
    // only with the frames shown), else the host's monotonic clock.
    virtual int64_t ClockMs() const = 0;

    // Disc. Whether reads complete on a reader thread (true) or on the
    // thread that queued them, at its next drive-status, sleep, yield,
    // semaphore or retrace call (false). Asked once, by start-up.
    // null: false. sdl: true.
    virtual bool ThreadedDiscReads() const = 0;

    // Sound. Starts the device pulling frames at rate from source; false
    // when there is none (the caller then mixes on its own clock). A second
    // start replaces the first. StopAudio stops it and returns once no pull
    // runs any more. Any thread.
    // null (and any backend without a device): false. sdl: SDL's audio
    //       device, opened by the window thread; a device that does not
    //       open is said once, and false.
    virtual bool StartAudio(int rate, AudioSource* source) {
        (void)rate;
        (void)source;
        return false;
    }
    virtual void StopAudio() {}

    // "null" or "sdl". Any thread.
    virtual const char* Name() const = 0;
};

// The headless backend. script: a scripted input file to play (copied), or
// null for none.
std::unique_ptr<HostBackend> CreateNullBackend(const remote::ScriptPlayer* script = nullptr);
// The windowed backend, its window open; null when SDL cannot open a window
// (no display answers), and the caller falls back to the null backend.
// script: as for the null backend.
std::unique_ptr<HostBackend> CreateSdlBackend(const ConsoleSettings& settings,
                                              const remote::ScriptPlayer* script = nullptr);

// The backend in use (null before start-up and after shutdown). The caller
// shares it: a backend replaced meanwhile closes when the last holder lets
// go.
std::shared_ptr<HostBackend> CurrentBackend();
// Installs the backend for the run (start-up; null at shutdown). The one
// replaced closes outside the video interface's lock.
void SetBackend(std::unique_ptr<HostBackend> backend);

}  // namespace platform
