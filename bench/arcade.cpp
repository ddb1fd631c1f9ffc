// A frame of the arcade cabinet through the software GPU at 640 × 480:
// eight layers of 25 moving sprites each, a fifth of them with collision
// callbacks of a cabinet script, touching in pairs, and the scan-line noise
// over the screen; beside a plain loop moving the same rectangles, testing
// the same pairs, calling the same callbacks and drawing the same quads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/arcade/MGArcade.h"
#include "game/script/ScriptEventsImpl.h"
#include "host/Framebuffer.h"
#include "host/gx/RgbaTexture.h"
#include "host/gx/TexCodec.h"

#include "Bench2dScreen.h"
#include "support/ScriptTestSupport.h"

namespace {

// The layer and sprite counts are repeated as loop bounds in the script below, 0 to 7 and 0 to 24,
// and must be changed together with them.
constexpr int kLayers = 8, kPerLayer = 25, kResetEvery = 64;
bool g_open = false;

// Sprite k of layer l: pairs side by side, half overlapping; every fifth
// sprite and its neighbour report their touches.
const char* const kBenchScript =
    "touches = 0\n"
    "function OnTouch(l, i, l2, j) touches = touches + 1 end\n"
    "function main()\n"
    "  MGArcade_InitScreen(0, 0, 32)\n"
    "  for l = 0, 7 do\n"
    "    local layer = MGArcade_CreateLayer(640, 480)\n"
    "    MGArcade_Layer_SetCol(layer, 0, 0, 0, 0)\n"
    "    for k = 0, 24 do\n"
    "      local s\n"
    "      if k % 5 == 0 or k % 5 == 1 then s = MGArcade_Layer_AddSprite(layer, nil, OnTouch)\n"
    "      else s = MGArcade_Layer_AddSprite(layer) end\n"
    "      MGArcade_Sprite_SetSize(layer, s, 16, 16)\n"
    "      MGArcade_Sprite_SetVel(layer, s, 40, 10)\n"
    "      MGArcade_Sprite_SetCol(layer, s, 200, 40 + k * 8, 90, 255)\n"
    "      MGArcade_Sprite_SetVisible(layer, s, true)\n"
    "    end\n"
    "  end\n"
    "  MGArcade_SetRasteryEffect(true)\n"
    "  while true do Wait(0) end\n"
    "end\n";

// Pairs start 48 apart with 8 between partners, so 16-wide sprites overlap by half. In layer 0,
// sprites 4 and 5 start at x -204 and -196. Layers lie 52 apart in y, and sprite 24 has no
// partner.
CVector2D StartOf(int layer, int k) {
    return CVector2D(-300.0f + float(k / 2) * 48.0f + float(k % 2) * 8.0f, -210.0f + float(layer) * 52.0f);
}

struct Cabinet {
    // As a member it is built before the constructor body loads the script and is destroyed only
    // after the destructor body has taken the game down.
    ScriptTestRuntime runtime{{{"Bench.lua", kBenchScript}}};
    MGArcade* game = nullptr;

    Cabinet() {
        SetScriptEvents(&TheScriptEvents());
        if (!Minigame::Create(Minigame::ARCADE)) {
            std::fprintf(stderr, "bench_arcade: no cabinet\n");
            std::exit(1);
        }
        // Borrowed: the destructor ends the game through Minigame::Destroy, not through this
        // pointer.
        game = MGArcade::Current();
        game->Start();
        game->m_bHUD = true;
        ScriptManager::LoadScript("Bench.lua", true);
        NextScriptFrame();
        ScriptManager::SetCurrentScript(nullptr);
        // Must follow the script's first frame, since main creates the sprites before its first
        // Wait; earlier there would be none to place.
        Reset();
    }
    ~Cabinet() {
        Minigame::Destroy(false);
        SetScriptEvents(nullptr);
    }
    void Reset() {
        for (int l = 0; l < kLayers; ++l) {
            for (int k = 0; k < kPerLayer; ++k) {
                // Only positions are put back, so velocities, colours and callbacks stay as the
                // script set them. A missing sprite is passed over.
                if (MGArcade::GameSprite* s = game->Sprite(l, k)) s->position = StartOf(l, k);
            }
        }
    }
};

void SetUp() {
    BenchOpen2dScreen(g_open);
    CTimer::ms_fTimeStep = 1.0f;
}

void BM_ArcadeFrame(benchmark::State& state) {
    SetUp();
    Cabinet cabinet;
    int frame = 0;
    for (auto _ : state) {
        // Sends the sprites back before they drift far: at speed 40 and 0.02 s a frame they move
        // 0.8 a frame, about 51 between resets. The first reset comes on frame 64, as the
        // constructor has already placed them.
        if (++frame % kResetEvery == 0) cabinet.Reset();
        cabinet.game->Update();
        cabinet.game->Render2D();
    }
}
BENCHMARK(BM_ArcadeFrame)->Unit(benchmark::kMicrosecond);

// The same rectangles, pairs, callbacks and quads, by hand.
void BM_PlainArcadeFrame(benchmark::State& state) {
    SetUp();
    // The plain loop needs a cabinet too, for its sprites' speeds, colours and callbacks. The
    // touch pointers lead into those sprites, so the cabinet must outlive rects.
    Cabinet cabinet;
    struct Rect {
        CVector2D at, speed;
        CRGBA colour;
        ScriptFunction* touch;
    };
    std::vector<Rect> rects;
    for (int l = 0; l < kLayers; ++l) {
        for (int k = 0; k < kPerLayer; ++k) {
            MGArcade::GameSprite* s = cabinet.game->Sprite(l, k);
            rects.push_back({StartOf(l, k), s->velocity, s->colour, s->collision.Get() != nullptr ? &s->collision : nullptr});
        }
    }
    const uint32_t bytes = gx::TexLevelSize(64, 64, GX_TF_RGBA8);
    // The texture object points at this buffer, so it is declared before noise and must not be
    // resized. Rewriting its bytes is enough to change the picture.
    std::vector<uint8_t> texels(bytes);
    CTexture noise;
    noise.Create(64, 64, 1, GX_TF_RGBA8);
    GXTexObj object{};
    gx::InitRgba8TexObj(&object, texels.data(), 64, 64);
    noise.SetTexObj(&object, 0);
    std::vector<uint32_t> words(64 * 64);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kResetEvery == 0) {
            for (int l = 0; l < kLayers; ++l)
                for (int k = 0; k < kPerLayer; ++k) rects[size_t(l * kPerLayer + k)].at = StartOf(l, k);
        }
        const float dt = CTimer::ms_fTimeStep / 50.0f;
        for (int l = 0; l < kLayers; ++l) {
            Rect* layer = &rects[size_t(l * kPerLayer)];
            for (int i = 0; i < kPerLayer; ++i) {
                // Moving and testing share one pass, so sprite i is tested at its new place
                // against later sprites that have yet to move: for sprites 0 and 1, dx is 0.8 - 8
                // = -7.2.
                layer[i].at += dt * layer[i].speed;
                // Ten of the 25 sprites in a layer have a callback, and only those pay for the
                // inner loop.
                if (layer[i].touch == nullptr) continue;
                for (int j = 0; j < kPerLayer; ++j) {
                    const float dx = layer[i].at.x - layer[j].at.x, dy = layer[i].at.y - layer[j].at.y;
                    // A distance of exactly 16 still counts as a touch.
                    if (j == i || dx > 16.0f || dx < -16.0f || dy > 16.0f || dy < -16.0f) continue;
                    const float args[4] = {float(l), float(i), float(l), float(j)};
                    layer[i].touch->CallWithNumbers(args, 4);
                }
            }
        }
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(0, 0, 32, 255));
        for (int l = 0; l < kLayers; ++l) {
            // Invisible at alpha 0, but still drawn because the script gives every layer such a
            // background.
            CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(0, 0, 0, 0));
            for (int i = 0; i < kPerLayer; ++i) {
                const Rect& r = rects[size_t(l * kPerLayer + i)];
                // Positions are measured from the screen's centre to the sprite's centre. Sprite 0
                // of layer 0, at (-300, -210), has its corner at (12, 22).
                const float x = 320.0f + r.at.x - 8.0f, y = 240.0f + r.at.y - 8.0f;
                CSprite2d::DrawRect(CRect(x, y, x + 16.0f, y + 16.0f), r.colour);
            }
        }
        for (int row = 0; row < 64; ++row) {
            for (int column = 0; column < 64; ++column) {
                const auto v = uint8_t(base::Random());
                // Even rows get alpha 31 to 34 and odd rows 0 to 3, which makes the scan lines;
                // the one random value in all three channels keeps the noise grey.
                words[size_t(row * 64 + column)] =
                    platform::PackRGBA(v, v, v, uint8_t((row % 2 == 0 ? 31 : 0) + (base::Random() & 3)));
            }
        }
        // Turns the row-by-row words into the texture's own layout, and has to come before the
        // draw that samples it.
        gx::WriteRgba8Image(words.data(), 64, 64, texels.data());
        CSprite2d::DrawRect(0.0f, 0.0f, 640.0f, 480.0f, &noise, CRGBA(64, 64, 64, 255), CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    }
}
BENCHMARK(BM_PlainArcadeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
