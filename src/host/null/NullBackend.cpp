// The headless backend: pictures stay in memory (the video interface keeps
// the last one), input comes from a scripted input file or not at all, and
// disc reads complete on the thread that issued them, so a run does the
// same thing every time.
#include <memory>

#include "host/Host.h"
#include "host/remote/HostFrame.h"
#include "host/remote/RemoteScript.h"

namespace platform {

namespace {

class NullBackend final : public HostBackend {
public:
    explicit NullBackend(const remote::ScriptPlayer* script) {
        if (script) m_script = std::make_unique<remote::ScriptedInput>(*script);
    }

    void Present(std::shared_ptr<const Framebuffer>) override {}

    // No devices: without a script no controller is ever connected.
    void InputFrame() override {
        if (m_script) m_script->Frame();
    }

    int64_t ClockMs() const override { return m_script ? m_script->ClockMs() : remote::MonotonicMs(); }
    bool ThreadedDiscReads() const override { return false; }
    const char* Name() const override { return "null"; }

private:
    std::unique_ptr<remote::ScriptedInput> m_script;  // touched only by the thread that reads the pads
};

}  // namespace

std::unique_ptr<HostBackend> CreateNullBackend(const remote::ScriptPlayer* script) {
    return std::make_unique<NullBackend>(script);
}

}  // namespace platform
