#pragma once
// A host backend that keeps every picture the video shows, as a slow window
// would, for tests of what each retrace showed.
#include <memory>
#include <vector>

#include "host/Host.h"

namespace hosttest {

class KeepingBackend final : public platform::HostBackend {
public:
    void Present(std::shared_ptr<const platform::Framebuffer> picture) override { kept.push_back(std::move(picture)); }
    void InputFrame() override {}
    int64_t ClockMs() const override { return 0; }
    bool ThreadedDiscReads() const override { return false; }
    const char* Name() const override { return "keeping"; }
    std::vector<std::shared_ptr<const platform::Framebuffer>> kept;
};

}  // namespace hosttest
