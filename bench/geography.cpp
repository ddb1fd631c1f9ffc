// A two-player frame of the geography lesson in a map change through the
// software GPU at 640 × 480: sixteen pins of the finished map falling while
// both cursors scan the sixteen crosses of the next, the lesson updated and
// drawn. Beside it a plain loop making the same distance tests and
// queueing the same quads. The change is held open: the fade never clears
// and landed pins go back up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_geoOpen = false;
bool g_geoDisc = false;

const CVector2D kCursors[2] = {CVector2D(-62.0f, -18.0f), CVector2D(95.0f, 41.0f)};

void SetUpGeography() {
    if (!g_geoDisc) {
        BenchMountSampleDisc("bench_geography");
        CTxdStore::Initialise();
        if (!CdStreamInit(2)) {
            std::fprintf(stderr, "bench_geography: the disc reader does not start\n");
            std::exit(1);
        }
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        g_geoDisc = true;
    }
    BenchOpen2dScreen(g_geoOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CHud::Initialize();
    CTimer::ms_fTimeStep = 1.0f;
}

// North Africa and the Middle East (16 targets) pinned whole by the two
// players: the change to Central and South America (16) begins.
ClassGeography* MakeLesson() {
    if (!Minigame::Create(Minigame::GEOGRAPHY)) return nullptr;
    auto* lesson = static_cast<ClassGeography*>(Minigame::ms_pCurMinigame);
    lesson->SetLevel(3);
    lesson->SetTwoPlayers();
    lesson->Start();
    lesson->m_Dialog.Answer(0);
    lesson->m_Dialog.GetDialogResponse();
    lesson->m_Dialog.m_bCountDownPending = false;
    lesson->m_bHUD = true;
    for (int i = 0; i < lesson->m_nTargetCount; ++i) {
        ClassGeography::Hand& hand = lesson->m_aHands[i % 2];
        lesson->m_aHands[1 - i % 2].cursor = CVector2D(300.0f, -230.0f);
        hand.cursor = lesson->m_aTargets[i].slot;
        lesson->CheckSelection(hand.cursor);
        hand.cursor = lesson->m_aTargets[i].position;
        lesson->CheckAction(hand.cursor, i % 2);
        hand.inFlight = false;
        hand.flightFlag = -1;
    }
    if (!lesson->m_bMapChange) return nullptr;
    lesson->Render2D();  // the next map loaded, the pins about to fall
    return lesson;
}

// Holds the change open for the next frame.
void KeepChanging(ClassGeography& lesson) {
    lesson.m_bMapChange = lesson.m_bSlideUp = true;
    if (lesson.m_nFadeAlpha < 8) lesson.m_nFadeAlpha = 200;
    for (ClassGeography::FallingPin& pin : lesson.m_aFalling) {
        if (pin.drop >= 300 && !pin.loose) pin.drop = 0;
    }
    for (int p = 0; p < 2; ++p) lesson.m_aHands[p].cursor = kCursors[p];
}

void BM_GeographyMapChangeFrame(benchmark::State& state) {
    SetUpGeography();
    ClassGeography* lesson = MakeLesson();
    if (lesson == nullptr || lesson->m_nPreviousCount != 16 || lesson->m_nTargetCount != 16) {
        state.SkipWithError("no geography map change of sixteen pins");
        return;
    }
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        lesson->Update();
        KeepChanging(*lesson);
        lesson->Render2D();
    }
    benchmark::DoNotOptimize(lesson->m_aFalling);
    Minigame::Destroy(false);
}
BENCHMARK(BM_GeographyMapChangeFrame)->Unit(benchmark::kMicrosecond);

// The same frame by hand: the map and its fade, sixteen pins dropping as
// two quads each, each cursor's sixteen distance tests (the snap and the
// hint) and its hand, the scores and the clock.
void BM_PlainMapChangeFrame(benchmark::State& state) {
    SetUpGeography();
    ClassGeography* lesson = MakeLesson();
    if (lesson == nullptr) {
        state.SkipWithError("no geography lesson");
        return;
    }
    CTexture* map = lesson->GetMapTexture(lesson->m_nMap, 0);
    CTexture* pin = lesson->GameTexture(ClassGeography::kPinSlot);
    CTexture* hand = lesson->GameTexture(ClassGeography::kOpenHandSlot);
    CTexture* flags[16];
    CVector2D from[16], crosses[16];
    int drop[16];
    for (int i = 0; i < 16; ++i) {
        flags[i] = lesson->GetMapTexture(lesson->m_nPreviousMap, lesson->m_aFalling[i].picture);
        from[i] = lesson->m_aFalling[i].position;
        crosses[i] = lesson->m_aTargets[i].position;
        drop[i] = i % 3 == 0 ? 1 : 0;
    }
    auto* hud = dynamic_cast<HUD2Player*>(lesson->m_pHudElement);
    const CRGBA tint(215, 215, 215, 255), colour(255, 192, 4, 255);
    const float parX = CSprite2d::s_gPAR_x, parY = CSprite2d::s_gPAR_y;
    auto quad = [&](CTexture* texture, CVector2D at, float scale, const CRGBA& c) {
        if (texture == nullptr) return;
        const float hw = 0.5f * float(texture->GetWidth()) * parX * scale;
        const float hh = 0.5f * float(texture->GetHeight()) * parY * scale;
        CSprite2d::DrawRect(at.x - hw, at.y - hh, at.x + hw, at.y + hh, texture, c, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    };
    auto point = [](CVector2D p) {
        return CSprite2d::CreatePointBasedOnAlignment(p.x, p.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    };
    int alpha = 200, reached = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        const float u = CSprite2d::IsWideScreen() ? 0.0f : 0.125f;
        if (map != nullptr) {
            CSprite2d::DrawRect(0.0f, 0.0f, 640.0f, 480.0f, map, tint, CVector2D(u, 0.0f), CVector2D(1.0f - u, 1.0f));
            CSprite2d::DrawRect(0.0f, 0.0f, 640.0f, 480.0f, map, CRGBA(0, 0, 0, uint8_t(alpha)), CVector2D(u, 0.0f),
                                CVector2D(1.0f - u, 1.0f));
        }
        alpha = alpha <= 8 ? 200 : alpha - 2;
        for (int i = 0; i < 16; ++i) {
            drop[i] = drop[i] >= 300 ? 0 : drop[i] * 2;
            if (drop[i] == 0 && (i + reached) % 24 == 0) drop[i] = 1;
            const CVector2D at = point(CVector2D(from[i].x, from[i].y + float(drop[i])));
            quad(flags[i], at, 1.0f, tint);
            quad(pin, at, 1.0f, tint);
        }
        ++reached;
        if (hud != nullptr) {
            CFont::SetJustification(JustificationEnum::CENTRE);
            hud->DrawScores(0);
            hud->DrawTimer();
        }
        for (const CVector2D& cursor : kCursors) {
            int near = -1;
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 15; i >= 0; --i) {
                    if (std::hypot(crosses[i].x - cursor.x, crosses[i].y - cursor.y) <= 20.0f) near = i;
                }
            }
            benchmark::DoNotOptimize(near);
            quad(hand, point(cursor), 0.749f, colour);
        }
        CFont::DrawFonts();
    }
    benchmark::DoNotOptimize(drop);
    Minigame::Destroy(false);
}
BENCHMARK(BM_PlainMapChangeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
