#include "game/core/StepStages.h"

#include <chrono>

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void StepStages::SetEnabled(bool on) {
    ms_enabled = on;
    ms_depth = 0;
}

void StepStages::Reset() {
    for (int64_t& ns : ms_ns) ns = 0;
    ms_depth = 0;
}

StepStages::Scope::Scope(Stage stage) {
    // Deeper than any nesting of the game step: counted in the outer stage.
    if (!ms_enabled || ms_depth >= kMaxDepth) return;
    const int64_t now = NowNs();
    if (ms_depth > 0) ms_ns[ms_open[ms_depth - 1]] += now - ms_mark;
    ms_open[ms_depth++] = stage;
    ms_mark = now;
    m_open = true;
}

StepStages::Scope::~Scope() {
    // A scope opened before a Reset or SetEnabled no longer owns a place.
    if (!m_open || !ms_enabled || ms_depth == 0) return;
    const int64_t now = NowNs();
    ms_ns[ms_open[--ms_depth]] += now - ms_mark;
    ms_mark = now;
}
