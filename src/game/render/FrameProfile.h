#pragma once
// Where the frame's time goes, measured with the machine's monotonic clock
// while a frame-rate run asks for it: the game step (CGame::Process, the
// streaming step included), the streaming step, the render lists (scan and
// pre-render), the passes that draw them (the rasterizer's work for those
// draws included) and, from the host, the rasterizer's own time.
#include <cstdint>

class FrameProfile {
public:
    enum Part : int { kRenderLists = 0, kPasses = 1, kGameStep = 2, kStreaming = 3, kNumParts = 4 };

    static void SetEnabled(bool on);
    static bool Enabled() { return ms_enabled; }
    static void Reset();
    static int64_t Nanoseconds(Part part) { return ms_ns[part]; }

    // Times the outermost scope of each part; nested scopes add nothing.
    class Scope {
    public:
        explicit Scope(Part part);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Part m_part;
        int64_t m_start = -1;
    };

private:
    static inline bool ms_enabled = false;
    static inline int64_t ms_ns[kNumParts] = {};
    static inline int ms_depth[kNumParts] = {};
};
