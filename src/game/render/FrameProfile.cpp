/*
 * Sums nanoseconds per part of the frame through scope objects that share a depth counter for each
 * part. The outermost scope takes a start time; a nested one keeps its -1 and adds nothing when it
 * ends.
 */
#include "game/render/FrameProfile.h"

#include <chrono>

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void FrameProfile::SetEnabled(bool on) { ms_enabled = on; }

void FrameProfile::Reset() {
    for (int i = 0; i < kNumParts; ++i) {
        ms_ns[i] = 0;
        ms_depth[i] = 0;
    }
}

FrameProfile::Scope::Scope(Part part) : m_part(part) {
    if (!ms_enabled) return;
    if (ms_depth[part]++ == 0) m_start = NowNs();
}

FrameProfile::Scope::~Scope() {
    if (!ms_enabled) return;
    if (ms_depth[m_part] > 0) --ms_depth[m_part];
    if (m_start >= 0) ms_ns[m_part] += NowNs() - m_start;
}
