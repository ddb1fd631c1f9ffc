// The headless backend: pictures stay in memory (the video interface keeps
// the last one), and disc reads complete on the thread that issued them, so
// a run does the same thing every time.
#include "host/Backend.h"

namespace platform {

namespace {

class NullBackend final : public VideoBackend {
public:
    void Present(std::shared_ptr<const Framebuffer>) override {}
    bool ThreadedDiscReads() const override { return false; }
    const char* Name() const override { return "null"; }
};

}  // namespace

std::unique_ptr<VideoBackend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace platform
