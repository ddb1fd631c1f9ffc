// The HUD's frame through the software GPU at 640 × 480: CHud::Draw with
// the round mini-map (its 3 × 3 map sections, clipped to the round mask)
// showing 80 blips, a help message and four flashing components, beside a
// plain loop drawing the same sections, quads and the map's round edge
// through CSprite2d.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/core/GameState.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/streaming/TxdStore.h"
#include "host/gx/GX.h"
#include "host/gx/TexCodec.h"

#include "Bench2dScreen.h"

namespace {

// Measures a HUD frame drawn by CHud::Draw against a plain loop of sprite calls for a similar
// picture. Both benchmarks begin with SetUp, which opens the screen, builds the map textures once,
// then resets the HUD and places the blips and visible components again. The section textures are
// shared: the HUD finds them through the texture dictionaries, while the plain loop takes them
// from g_sections.
bool g_open = false;
constexpr int kBlips = 80;
constexpr char kAreas[] = "MainMap -800 800 -800 800 -50 200 Outdoor\n";

constexpr uint32_t kSectionTexels = 64;
// Twelve textures, four for each of three rows. The plain loop uses the first nine by index; all
// twelve hold the same picture, so it doesn't matter which sections they are.
std::vector<CTexture*> g_sections;

// A 64-texel section picture: streets on a grid over grass.
CTexture* SectionTexture(const char* name) {
    std::vector<uint32_t> words(size_t(kSectionTexels) * kSectionTexels);
    // Four-texel streets repeat every 20 texels in both directions, at 0 to 3, 20 to 23, 40 to 43
    // and 60 to 63.
    for (uint32_t y = 0; y < kSectionTexels; ++y)
        for (uint32_t x = 0; x < kSectionTexels; ++x)
            words[y * kSectionTexels + x] = (x % 20 < 4 || y % 20 < 4) ? 0xFF605858u : 0xFF489460u;
    const uint32_t size = GXGetTexBufferSize(kSectionTexels, kSectionTexels, GX_TF_RGBA8, GX_FALSE, 0);
    auto* pixels = new uint8_t[size];
    gx::EncodeLevel(words.data(), kSectionTexels, kSectionTexels, GX_TF_RGBA8, pixels);
    auto* tex = new CTexture();
    GXInitTexObj(tex->GetTexObj(0), pixels, kSectionTexels, kSectionTexels, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(tex->GetTexObj(0), GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    tex->SetPixelDataSize(size);
    // The texture object already points at this buffer. Adopted hands the allocation to the
    // texture, so it must not be freed here.
    tex->SetPixelData(pixels, CTexture::PixelDataOwnership::Adopted);
    tex->SetName(name);
    tex->SetWidth(kSectionTexels);
    tex->SetHeight(kSectionTexels);
    tex->SetDepth(1);
    tex->SetFormat(GX_TF_RGBA8);
    return tex;
}

// The exterior dictionaries of the 3 × 3 sections round (0, -400): section
// (10, 14) and its neighbours, each pair s and s xor 1 in one dictionary.
void AddSections() {
    // The benchmark library can call a benchmark function several times and both benchmarks use
    // this, so a filled list means the dictionaries are already registered.
    if (!g_sections.empty()) return;
    CTxdStore::Initialise();
    for (int row = 13; row <= 15; ++row) {
        for (int pair = 9; pair <= 11; pair += 2) {
            // A section's number is column + row × 20, so (10, 14) is 290. The odd number names
            // the dictionary: 269 holds textures 268 and 269. Odd columns 9 and 11 therefore cover
            // columns 8 to 11, which include the needed 9 to 11.
            const int s = pair + row * 20;
            char name[32];
            std::snprintf(name, sizeof name, formats::kRadarExteriorTxd, s);
            const int slot = CTxdStore::AddTxdSlot(name);
            CTexDictionary* dict = CTexDictionary::Create();
            for (int half : {s & ~1, s}) {
                std::snprintf(name, sizeof name, formats::kRadarSummerTexture, half);
                g_sections.push_back(SectionTexture(name));
                dict->AddTexture(g_sections.back());
            }
            CTxdStore::SetDictionary(slot, dict);
        }
    }
    // Comes after the loop, once all six dictionaries have their slots and contents.
    HUDRadar::SetupRadarTxdIds();
}

void SetUp() {
    BenchOpen2dScreen(g_open);
    AddSections();
    CHud::CreateComponents();
    CHud::Reset();
    CGameState::currArea = 0;
    HUDRadar::LoadAreaBoxes(kAreas, std::strlen(kAreas), "areabbox.dat");
    HUDRadar& radar = HUDRadar::Get();
    // The map is centred on the point the blips circle, which lies in the middle section.
    radar.m_RadarCentre = CVector(0.0f, -400.0f, 0.0f);
    HUDRadar::InitBlips();
    for (int i = 0; i < kBlips; ++i) {
        // 80 steps of 0.0785 make one full turn, with radii cycling from 4 to 36. Blip 10 has an
        // angle of 0.785 and a radius of 8, which puts it at about (5.7, -394.3).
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
    // Without this section the loop would time a HUD lacking its map, so the run is reported as an
    // error instead.
    if (HUDRadar::SectionTexture(10, 14, false) == nullptr) {
        state.SkipWithError("the mini-map's middle section is not there");
        return;
    }
    uint32_t now = 100000;
    for (auto _ : state) {
        // Flashes restart every second so that each frame has four flashing.
        CTimer::m_snTimeInMilliseconds = now;
        // The clock starts at a multiple of 1000 and moves 20 a frame, so this holds on the first
        // frame and every 50th after it. A step that doesn't divide 1000 would restart the flashes
        // less often.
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
        for (int i = 0; i < 9; ++i) {
            // Lays 35-pixel tiles in three columns and rows from (22, 354) to (127, 459). Tile 4
            // spans 57 to 92 by 389 to 424, so its middle is within a pixel of centre.
            const float x = 22.0f + float(i % 3) * 35.0f, y = 354.0f + float(i / 3) * 35.0f;
            CSprite2d::DrawRect(x, y, x + 35.0f, y + 35.0f, g_sections[size_t(i)], CRGBA(255, 255, 255, 255),
                                CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        }
        for (int i = 0; i < kBlips; ++i) {
            // Places the blips in rows of nine, 5 pixels apart, so the 8-pixel squares overlap.
            // The last, 79, is at column 7 of row 8, with its corner at (89, 426).
            const float x = centre.x + float(i % 9) * 5.0f - 20.0f, y = centre.y + float(i / 9) * 5.0f - 20.0f;
            CSprite2d::DrawRect(CRect(x, y, x + 8.0f, y + 8.0f), CRGBA(215, 180, 3, 255));
        }
        CSprite2d::DrawRect(CRect(20.0f, 352.0f, 128.0f, 460.0f), CRGBA(16, 16, 16, 255));
    }
}
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
