// The headless backend: pictures stay in memory (the video interface keeps
// the last one), input comes from a scripted input file or, without one,
// from an idle remote with its nunchuk on the first channel, and
// disc reads complete on the thread that issued them, so a run does the
// same thing every time.
#include <memory>

#include "host/Host.h"
#include "host/remote/HostFrame.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace platform {

namespace {

class NullBackend final : public HostBackend {
public:
    explicit NullBackend(const remote::ScriptPlayer* script) {
        if (script) m_script = std::make_unique<remote::ScriptedInput>(*script);
    }

    void Present(std::shared_ptr<const Framebuffer>) override {}

    // Without a script an idle controller stands on the first channel, as
    // the keyboard does in a window, so the game does not pause itself for
    // a missing controller; a script connects its own.
    void InputFrame() override {
        if (m_script) {
            m_script->Frame();
        } else if (!m_idleConnected) {
            m_idleConnected = true;
            remote::Connect(0, WPAD_DEV_FREESTYLE);
        }
    }

    int64_t ClockMs() const override { return m_script ? m_script->ClockMs() : remote::MonotonicMs(); }
    bool ThreadedDiscReads() const override { return false; }
    const char* Name() const override { return "null"; }

private:
    std::unique_ptr<remote::ScriptedInput> m_script;  // touched only by the thread that reads the pads
    bool m_idleConnected = false;
};

}  // namespace

std::unique_ptr<HostBackend> CreateNullBackend(const remote::ScriptPlayer* script) {
    return std::make_unique<NullBackend>(script);
}

}  // namespace platform
