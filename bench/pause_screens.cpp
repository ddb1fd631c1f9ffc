// A frame of the pause menu's statistics over a full layout (the group
// list, the chosen group's scrolling headings and statistics with their
// dotted leaders) and of the status page's report card, through the
// software GPU at 640 × 480; beside a plain loop printing the same rows'
// strings through the font at fixed places. Fonts and texts from the
// sample disc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FEStats.h"
#include "game/frontend/FEStatus.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/progress/Stats.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_open = false;
bool g_disc = false;
constexpr int kGroups = 6, kHeadings = 2, kStatsPerHeading = 8;
// The texts the rows show: every group, heading and statistic borrows one.
constexpr const char* kGroupKeys[kGroups] = {"CN_ART", "CN_CHEM", "CN_ENG", "CN_MAT", "CN_BIO", "CN_GEO"};
constexpr const char* kHeadingKey = "FE_COMP_TASKS";
constexpr const char* kStatKey = "FE_STATUST";

void SetUp() {
    if (!g_disc) {
        BenchMountSampleDisc("bench_pause_screens");
        CTxdStore::Initialise();
        g_disc = true;
    }
    BenchOpen2dScreen(g_open);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    TextManager::LoadFrontendText("Frontend");
    FETextures::LoadTextures();
    CTimer::m_snTimeInMillisecondsPauseMode = 100000;
    CStats::Initialise();
    for (const char* group : kGroupKeys) {
        CStats::LayoutAddGroup(group);
        for (int h = 0; h < kHeadings; ++h) {
            CStats::LayoutAddHeading(kHeadingKey);
            for (int s = 0; s < kStatsPerHeading; ++s) CStats::LayoutAddStat(kStatKey, StatEnum(1 + s));
        }
    }
}

void BM_PauseScreens(benchmark::State& state) {
    SetUp();
    FEStats stats;
    FEStatus status;
    stats.OnEnter();
    status.OnEnter();
    int frame = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        // The rows scroll down a line every few frames and start again.
        FrontEnd::ms_bIsDownDown = ++frame % 8 == 0;
        if (frame % 128 == 0) stats.OnEnter();
        CFont::InitPerFrame();
        stats.OnInput();
        stats.OnUpdateActive();
        status.OnUpdateActive();
        CFont::DrawFonts();
    }
    FrontEnd::ms_bIsDownDown = false;
    stats.OnExit();
    CStats::Shutdown();
}
BENCHMARK(BM_PauseScreens)->Unit(benchmark::kMicrosecond);

// The same rows' strings printed at fixed places, with the same boxes, lines
// and dotted leaders drawn straight: the group titles, one group's headings
// and statistics with a value each, the report card's classes with their
// cells and the factions' percentages, the separators and help lines.
void Box(float x0, float y0, float x1, float y1, const CRGBA& colour) {
    CSprite2d::DrawRect(x0, y0, x1, y1, nullptr, colour, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void HelpAndSeparators(const char16_t* help) {
    const CRGBA line(64, 64, 64, 255), shade(64, 64, 64, 64);
    Box(100.0f, 110.0f, 540.0f, 112.0f, line);
    Box(100.0f, 394.0f, 540.0f, 396.0f, line);
    Box(96.0f, 420.0f, 544.0f, 446.0f, shade);
    for (float y : {418.0f, 446.0f}) Box(94.0f, y, 546.0f, y + 2.0f, line);
    for (float x : {94.0f, 544.0f}) Box(x, 420.0f, x + 2.0f, 446.0f, line);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::PrintString(320.0f, 424.0f, help);
}

void BM_PlainRows(benchmark::State& state) {
    SetUp();
    const char16_t* heading = TextManager::Get(kHeadingKey);
    const char16_t* stat = TextManager::Get(kStatKey);
    const char16_t* help = TextManager::Get("FE_SELECT_C");
    CTexture* period = FETextures::GetFrontEndTexturePtr(FETextures::PERIOD);
    const CRGBA cellLine(64, 64, 64, 128), shade(64, 64, 64, 64), greyed(128, 134, 140, 255);
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        CFont::InitPerFrame();
        CFont::Reset();
        // The statistics.
        CFont::SetScale(TextSizeEnum::LARGE);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::PrintString(320.0f, 50.0f, TextManager::Get("FE_STATS"));
        CFont::SetScale(TextSizeEnum::GENERIC);
        // The group list shows three titles at a time.
        for (int g = 0; g < 3; ++g)
            CFont::PrintString(200.0f + 120.0f * float(g), 90.0f, TextManager::Get(kGroupKeys[g]));
        CFont::SetJustification(JustificationEnum::LEFT);
        float y = 120.0f;
        for (int h = 0; h < kHeadings && y < 390.0f; ++h) {
            Box(94.0f, y, 546.0f, y + 16.0f, CRGBA(64, 64, 64, 32));
            Box(94.0f, y + 16.0f, 546.0f, y + 18.0f, CRGBA(0, 0, 0, 128));
            CFont::PrintString(100.0f, y, heading);
            y += 20.0f;
            for (int s = 0; s < kStatsPerHeading && y < 390.0f; ++s, y += 16.0f) {
                CFont::PrintString(110.0f, y, stat);
                CFont::PrintString(520.0f, y, u"12");
                CSprite2d::DrawRect(200.0f, y + 11.0f, 500.0f, y + 15.0f, period, greyed, CVector2D(0.0f, 0.0f),
                                    CVector2D(30.0f, 1.0f));
            }
        }
        HelpAndSeparators(help);
        // The report card.
        CFont::SetScale(TextSizeEnum::LARGE);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::PrintString(320.0f, 50.0f, TextManager::Get("FE_STATUST"));
        CFont::SetScale(TextSizeEnum::SMALL);
        for (float title : {120.0f, 388.0f}) Box(100.0f, title, 540.0f, title + 18.0f, shade);
        CFont::PrintString(320.0f, 119.0f, TextManager::Get("REPORT_CARD"));
        CFont::PrintString(320.0f, 387.0f, TextManager::Get("RESPECT"));
        CFont::SetJustification(JustificationEnum::LEFT);
        for (int c = 0; c < 10; ++c) {
            const float x = 110.0f + 230.0f * float(c / 5), top = 190.0f + 42.0f * float(c % 5);
            CFont::PrintString(x, top - 22.0f, TextManager::Get(kGroupKeys[c % kGroups]));
            for (float edge : {top - 2.0f, top + 18.0f}) Box(x - 2.0f, edge, x + 102.0f, edge + 2.0f, cellLine);
            for (int k = 0; k <= 5; ++k) {
                const float cell = x + 20.0f * float(k);
                Box(cell - 1.0f, top, cell + 1.0f, top + 18.0f, cellLine);
                if (k < 5) Box(cell + 5.0f, top + 8.0f, cell + 15.0f, top + 10.0f, cellLine);
            }
        }
        for (int f = 0; f < 6; ++f) {
            const float x = 110.0f + 230.0f * float(f / 3), row = 412.0f + 18.0f * float(f % 3);
            CFont::PrintString(x, row, TextManager::Get(kGroupKeys[f]));
            CFont::PrintString(x + 170.0f, row, u"50%");
        }
        Box(319.0f, 153.0f, 321.0f, 364.0f, shade);
        HelpAndSeparators(help);
        CFont::DrawFonts();
    }
    CStats::Shutdown();
}
BENCHMARK(BM_PlainRows)->Unit(benchmark::kMicrosecond);

}  // namespace
