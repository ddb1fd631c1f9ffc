// The HUD's frame through the software GPU at 640 × 480: CHud::Draw with
// the round mini-map showing 80 blips, a help message and four flashing
// components, beside a plain loop drawing the same number of quads and
// the map's round edge through CSprite2d.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/core/GameState.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"

#include "Bench2dScreen.h"

namespace {

bool g_open = false;
constexpr int kBlips = 80;
constexpr char kAreas[] = "MainMap -800 800 -800 800 -50 200 Outdoor\n";

void SetUp() {
    BenchOpen2dScreen(g_open);
    CHud::CreateComponents();
    CHud::Reset();
    CGameState::currArea = 0;
    HUDRadar::LoadAreaBoxes(kAreas, std::strlen(kAreas), "areabbox.dat");
    HUDRadar& radar = HUDRadar::Get();
    radar.m_RadarCentre = CVector(0.0f, -400.0f, 0.0f);
    HUDRadar::InitBlips();
    for (int i = 0; i < kBlips; ++i) {
        const float a = 0.0785f * float(i), r = 4.0f + float(i % 9) * 4.0f;
        HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, CVector(r * std::cos(a), -400.0f + r * std::sin(a), 0.0f),
                                         CRGBA(), BlipStyleEnum::RADAR, i % 3 == 0 ? RadarIconEnum::MISSION
                                                                                   : RadarIconEnum::SAVE,
                                         false);
    }
    CHud::SetNewHelpMessage("BENCH_HELP", 1.0e6f);
    for (int id : {HUDComponentEnum::MONEY, HUDComponentEnum::WEAPONS, HUDComponentEnum::TIME_CYCLE,
                   HUDComponentEnum::HEALTH_METER}) {
        CHud::m_HUDComponentPtrArray[id]->SetVisibility(true);
    }
}

void BM_HudDraw(benchmark::State& state) {
    SetUp();
    uint32_t now = 100000;
    for (auto _ : state) {
        // Flashes restart every second so that each frame has four flashing.
        CTimer::m_snTimeInMilliseconds = now;
        if (now % 1000 == 0)
            for (int id : {HUDComponentEnum::MONEY, HUDComponentEnum::WEAPONS, HUDComponentEnum::TIME_CYCLE,
                           HUDComponentEnum::HEALTH_METER})
                CHud::m_HUDComponentPtrArray[id]->SetFlashing(true);
        now += 20;
        CHud::Draw();
    }
}
BENCHMARK(BM_HudDraw)->Unit(benchmark::kMicrosecond);

// The same picture's quads and fan drawn directly.
void BM_PlainSprites(benchmark::State& state) {
    SetUp();
    const CVector2D centre(74.0f, 406.0f);
    for (auto _ : state) {
        CSprite2d::DrawCircle(centre, 52.0f, CRGBA(40, 60, 40, 255), 30);
        for (int i = 0; i < kBlips; ++i) {
            const float x = centre.x + float(i % 9) * 5.0f - 20.0f, y = centre.y + float(i / 9) * 5.0f - 20.0f;
            CSprite2d::DrawRect(CRect(x, y, x + 8.0f, y + 8.0f), CRGBA(215, 180, 3, 255));
        }
        CSprite2d::DrawRect(CRect(20.0f, 352.0f, 128.0f, 460.0f), CRGBA(16, 16, 16, 255));
    }
}
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
