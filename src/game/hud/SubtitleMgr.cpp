/*
 * Keeps one timed text key and passes it to the HUD's text element until its time runs out.
 * SetParams sets the colour that AddText then copies into the area together with the key and the
 * start time. Draw calls Update to expire the area before handing the key on, so nothing else has
 * to end a subtitle. All of it works on one static state, which Init must set up before Draw does
 * anything.
 */
#include "game/hud/SubtitleMgr.h"

#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/Gu.h"
#include "game/core/PrankService.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDText.h"

namespace {

struct SubtitleState {
    SubtitleArea areas[SubtitleMgr::kAreas];
    bool initialised = false;
    bool active = false;
    int count = 1;
    CVector params{0.8f, 1.0f, 0.0f};
    CRGBA colour{255, 255, 255, 255};
};
SubtitleState s_Subtitles;

// A zero duration or start marks an empty area. The last millisecond still counts: a text set at
// 10000 for 3000 shows at 13000 and is gone at 13001.
bool AreaShowing(const SubtitleArea& a, uint32_t now) {
    return a.duration != 0 && a.start != 0 && a.start + uint32_t(a.duration) >= now;
}

}  // namespace

void SubtitleArea::Clear() {
    key[0] = '\0';
    duration = 0;
    start = 0;
    rect = SubtitleRect();
    flag = false;
}

void SubtitleMgr::Init() {
    if (s_Subtitles.initialised) Term();
    s_Subtitles.active = false;
    s_Subtitles.count = 1;
    s_Subtitles.colour = CRGBA(255, 255, 255, 255);
    s_Subtitles.params = CVector(0.8f, 1.0f, 0.0f);
    // Clearing also empties each area's rectangle, so it has to come before area 0 gets its own.
    ClearAll();
    SubtitleRect rect;
    rect.x = 50;
    // On a frame of 480 by 272 this gives x 50, y 217, width 380 and height 50, which ends 5 above
    // the foot.
    rect.y = int(cGu::smHeight) - 55;
    rect.width = int(cGu::smWidth) - 100;
    rect.height = 50;
    s_Subtitles.areas[0].rect = rect;
    s_Subtitles.areas[0].flag = false;
    s_Subtitles.initialised = true;
}

void SubtitleMgr::Term() {
    if (s_Subtitles.initialised) ClearAll();
    s_Subtitles.initialised = false;
}

void SubtitleMgr::AddText(const char* key, int durationMs, int area) {
    MARROWFEN_TRACE("SubtitleMgr::AddText", key != nullptr ? key : "", durationMs);
    if (area < 0 || area >= kAreas) return;
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::FULL);
    SubtitleArea& a = s_Subtitles.areas[area];
    // A null key is stored as an empty one, and the fixed format keeps percent signs in a key as
    // plain characters.
    std::snprintf(a.key, sizeof a.key, "%s", key != nullptr ? key : "");
    a.duration = durationMs;
    a.start = CTimer::m_snTimeInMilliseconds;
    // The colour is copied now, so a later change of the manager's colour leaves this text alone.
    a.colour = s_Subtitles.colour;
    s_Subtitles.active = true;
}

void SubtitleMgr::SetParams(const SubtitleRect& rect, bool flag, const CVector& params, const CRGBA& colour) {
    // The colour waits here for the next AddText, while the area itself turns white until then;
    // call this before AddText.
    s_Subtitles.colour = colour;
    s_Subtitles.params = params;
    s_Subtitles.areas[0].rect = rect;
    s_Subtitles.areas[0].flag = flag;
    s_Subtitles.areas[0].colour = CRGBA(255, 255, 255, 255);
}

void SubtitleMgr::SetActive(bool active) { s_Subtitles.active = active; }

void SubtitleMgr::Update() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    bool showing = false;
    for (int i = 0; i < s_Subtitles.count && i < kAreas; ++i) {
        SubtitleArea& a = s_Subtitles.areas[i];
        // An empty area is passed over and does not count as showing, so the manager goes inactive
        // once the last text has expired.
        if (a.duration == 0 || a.start == 0) continue;
        if (AreaShowing(a, now)) showing = true;
        else a.Clear();
    }
    if (!showing) s_Subtitles.active = false;
}

void SubtitleMgr::Draw() {
    if (!s_Subtitles.active || !s_Subtitles.initialised) return;
    // This comes before the checks below, so a text's time runs out even while subtitles are
    // hidden. When it clears the last text the manager turns inactive, but this call still goes on
    // and can hand over the empty key that frees the style.
    Update();
    const bool wanted = ms_pfnSubtitlesWanted == nullptr || ms_pfnSubtitlesWanted();
    if (!wanted || PrankService().PrankRunning()) return;
    // The cast gives null both for an empty array entry and for a component of another type.
    auto* text = dynamic_cast<HUDText*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT]);
    if (text == nullptr) return;
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::FULL);
    for (int i = 0; i < s_Subtitles.count && i < kAreas; ++i) {
        const SubtitleArea& a = s_Subtitles.areas[i];
        text->SetString(TextDisplayStyleEnum::SUBTITLE_SMALL, a.key);
        CFont::SetColor(a.colour);
    }
}

void SubtitleMgr::ClearAll() {
    for (SubtitleArea& a : s_Subtitles.areas) a.Clear();
}

bool SubtitleMgr::IsActive() { return s_Subtitles.active; }

// An index out of range gives area 0, so the reference is always valid.
const SubtitleArea& SubtitleMgr::Area(int area) { return s_Subtitles.areas[area >= 0 && area < kAreas ? area : 0]; }
