#pragma once
// The host side of the video output, chosen at start-up: the null backend
// keeps pictures in memory only, the SDL backend shows them in a window and
// turns window events into the console's requests.
#include <memory>

#include "host/Framebuffer.h"
#include "host/Settings.h"

namespace platform {

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // Shows one picture. Called at each retrace, from any thread. The
    // picture is shared, not copied: nobody changes it while it is held, and
    // the backend may keep it as long as it needs.
    virtual void Present(std::shared_ptr<const Framebuffer> picture) = 0;
    // Reads complete on a reader thread (true) or on the issuing thread.
    virtual bool ThreadedDiscReads() const = 0;
    virtual const char* Name() const = 0;
};

std::unique_ptr<VideoBackend> CreateNullBackend();
// Null when there is no display or SDL cannot open a window.
std::unique_ptr<VideoBackend> CreateSdlBackend(const ConsoleSettings& settings);

// The backend in use (null before start-up), replaced by start-up and
// released by shutdown.
VideoBackend* CurrentBackend();
void SetBackend(std::unique_ptr<VideoBackend> backend);

}  // namespace platform
