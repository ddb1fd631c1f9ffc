#include "game/hud/SubtitleMgr.h"

#include "base/Timer.h"
#include "base/Trace.h"

namespace {
constexpr size_t kSubtitleMaxKey = 127;
std::string s_SubtitleKey;
int s_SubtitleDuration = 0;
uint32_t s_SubtitleStart = 0;
}  // namespace

void SubtitleMgr::Init() {
    s_SubtitleKey.clear();
    s_SubtitleDuration = 0;
    s_SubtitleStart = 0;
}

void SubtitleMgr::Term() { Init(); }

void SubtitleMgr::AddText(const char* key, int durationMs, int area) {
    (void)area;
    s_SubtitleKey = key != nullptr ? std::string(key).substr(0, kSubtitleMaxKey) : std::string();
    s_SubtitleDuration = durationMs;
    s_SubtitleStart = CTimer::m_snTimeInMilliseconds;
    MARROWFEN_TRACE("SubtitleMgr::AddText", s_SubtitleKey.c_str(), durationMs);
}

const std::string& SubtitleMgr::Key() { return s_SubtitleKey; }
int SubtitleMgr::Duration() { return s_SubtitleDuration; }
uint32_t SubtitleMgr::StartTime() { return s_SubtitleStart; }
