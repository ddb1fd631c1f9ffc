// The scripts' texts on the HUD through the software GPU at 640 × 480: one
// frame of the five generic texts, the big script text (handed to the
// text element), the counter rolling its digits over its bar and the race
// panel, beside the same strings printed directly through CFont and the
// same bars drawn as plain quads. Fonts and texts from the sample disc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDRacing.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_open = false;
bool g_disc = false;

constexpr const char16_t* kLines[HUDGenericText::kSlots] = {
    u"Collect the five marbles", u"Back to the dormitory before ten", u"Time left: 2:15",
    u"Nobody may see you take it", u"The gates close at midnight"};

HUDRacing g_racing;

void SetUp() {
    if (!g_disc) {
        BenchMountSampleDisc("bench_hud_text");
        CTxdStore::Initialise();
        g_disc = true;
    }
    BenchOpen2dScreen(g_open);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CHud::CreateComponents();
    CHud::Reset();
    CTimer::m_snTimeInMilliseconds = 100000;
    HUDGenericText& generic = HUDGenericText::Get();
    for (int i = 0; i < HUDGenericText::kSlots; ++i) generic.DisplayStringOnLine(kLines[i], 1.0e6f, i);
    HUDBigScriptText& big = HUDBigScriptText::Get();
    big.AddParameter(3.0f);
    big.DisplayNewTextMessage("CLT_TOTCOST", 1.0e6f);
    HUDGenericCounter& counter = HUDGenericCounter::Get();
    counter.SetCounterMax(40);
    counter.SetTitle("CLT_HEAD");
    counter.SetCounterCurrent(17);
    counter.SetVisibility(true);
    g_racing.StartRace();
}

void BM_HudTexts(benchmark::State& state) {
    SetUp();
    HUDComponent* text = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT];
    HUDGenericCounter& counter = HUDGenericCounter::Get();
    int value = 17;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        // A new count every half second keeps the digits rolling.
        if (CTimer::m_snTimeInMilliseconds % 500 == 0) counter.SetCounterCurrent(value = value == 17 ? 18 : 17);
        CFont::InitPerFrame();
        HUDGenericText::Get().Draw();
        HUDBigScriptText::Get().Draw();
        if (text != nullptr) text->Draw();
        counter.Draw();
        g_racing.Draw();
        CFont::DrawFonts();
    }
}
BENCHMARK(BM_HudTexts)->Unit(benchmark::kMicrosecond);

// The same strings and bars, printed and drawn by hand.
void BM_PlainTexts(benchmark::State& state) {
    SetUp();
    const char16_t* big = TextManager::Get("CLT_TOTCOST");
    const char16_t* title = TextManager::Get("CLT_HEAD");
    const char16_t* race[6] = {u"TIME", u"POS", u"LAP", u"01:23:45", u"3/4", u"2/3"};
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        CFont::Reset();
        CFont::SetScale(TextSizeEnum::LARGE);
        CFont::SetJustification(JustificationEnum::CENTRE);
        for (int i = 0; i < HUDGenericText::kSlots; ++i) CFont::PrintString(320.0f, 150.0f + 26.0f * float(i), kLines[i]);
        CFont::PrintString(320.0f, 120.0f, big);
        CFont::SetScale(TextSizeEnum::MEDIUM);
        CFont::PrintString(520.0f, 300.0f, title);
        CFont::PrintString(520.0f, 320.0f, u"17/40");
        CFont::PrintString(520.0f, 334.0f, u"18/40");
        CSprite2d::DrawRect(CRect(470.0f, 350.0f, 570.0f, 360.0f), CRGBA(16, 16, 16, 255));
        CSprite2d::DrawRect(CRect(470.0f, 350.0f, 512.0f, 360.0f), CRGBA(200, 160, 40, 255));
        CSprite2d::DrawRect(CRect(180.0f, 22.0f, 460.0f, 80.0f), CRGBA(16, 16, 16, 96));
        for (int i = 0; i < 6; ++i) CFont::PrintString(210.0f + 110.0f * float(i % 3), i < 3 ? 25.0f : 50.0f, race[i]);
        CFont::DrawFonts();
    }
}
BENCHMARK(BM_PlainTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
