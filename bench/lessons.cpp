// A frame of the two-player music lesson at its busiest through the
// software GPU at 640 × 480: two tracks of 640 actions a tenth of a second
// apart, so that each track has its sixteen markers ahead and the one
// behind in flight, every marker in both columns; the lesson updated and
// drawn. Beside it a plain loop moving the same markers and drawing the
// same quads. Nobody answers, so the tracks end level and replay in sudden
// death for as long as the benchmark runs, so the plain loop prints the
// sudden-death line as the lesson does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/MusicActionSet.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassMusic.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_lessonOpen = false;
bool g_lessonDisc = false;

constexpr float kSpacing = 0.1f;
constexpr int kInFlight = 17;

void SetUpLesson() {
    if (!g_lessonDisc) {
        BenchMountSampleDisc("bench_lessons");
        CTxdStore::Initialise();
        if (!CdStreamInit(2)) {
            std::fprintf(stderr, "bench_lessons: the disc reader does not start\n");
            std::exit(1);
        }
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        g_lessonDisc = true;
    }
    BenchOpen2dScreen(g_lessonOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CTimer::ms_fTimeStep = 1.0f;
}

ClassMusic* MakeLesson() {
    if (!Minigame::Create(Minigame::MUSIC)) return nullptr;
    auto* lesson = static_cast<ClassMusic*>(Minigame::ms_pCurMinigame);
    lesson->SetNumberofPlayers(2);
    for (int seq = 0; seq < 2; ++seq) {
        for (int i = 0; i + 1 < ClassMusic::kMaxActions; ++i) {
            lesson->AddAction(ClassMusic::SequenceIndex(seq), formats::kMusicDown, "beat", 1.0f + kSpacing * float(i));
        }
        lesson->AddAction(ClassMusic::SequenceIndex(seq), formats::kMusicEnd, "end", 70.0f);
        lesson->m_aSets[seq].fileCount = ClassMusic::kMaxActions - 1;
    }
    lesson->Start();
    lesson->m_Dialog.Answer(2);
    lesson->Update();
    lesson->m_Dialog.m_bCountDownPending = false;
    lesson->StartSeq(1);
    lesson->m_bHUD = true;
    return lesson;
}

void BM_MusicLessonFrame(benchmark::State& state) {
    SetUpLesson();
    ClassMusic* lesson = MakeLesson();
    if (lesson == nullptr) {
        state.SkipWithError("no music lesson");
        return;
    }
    // Into the thick of it: every marker of the window in flight.
    while (lesson->m_fSongTime < 4.0f) {
        lesson->m_bMusicReady = lesson->m_bMusicStarted = true;
        lesson->Update();
        lesson->Render2D();
    }
    int flying = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        lesson->m_bMusicReady = lesson->m_bMusicStarted = true;
        CFont::InitPerFrame();
        lesson->Update();
        lesson->Render2D();
        flying = lesson->m_aSets[0].current;
    }
    benchmark::DoNotOptimize(flying);
    Minigame::Destroy(false);
}
BENCHMARK(BM_MusicLessonFrame)->Unit(benchmark::kMicrosecond);

// The same markers moved by hand and drawn as the same quads: two tracks of
// seventeen, each in two columns.
void BM_PlainMarkerFrame(benchmark::State& state) {
    SetUpLesson();
    // The lesson made for its marker picture only.
    ClassMusic* lesson = MakeLesson();
    if (lesson == nullptr) {
        state.SkipWithError("no music lesson");
        return;
    }
    CTexture* marker = lesson->GameTexture(0);
    const float side = marker != nullptr ? float(marker->GetWidth()) : 32.0f;
    float position[2][kInFlight];
    for (auto& track : position) {
        for (int i = 0; i < kInFlight; ++i) track[i] = -180.0f * kSpacing * float(i);
    }
    const float baseX[2] = {320.0f - 160.0f * CSprite2d::s_gPAR_x, 320.0f + 160.0f * CSprite2d::s_gPAR_x};
    const float baseY = 360.0f, step = -3.6f;
    const CRGBA waiting(215, 215, 215, 255);
    char16_t suddenDeath[64] = {};
    CFont::FormatText(suddenDeath, TextManager::Get("TPM_SUDDENDEATH"), 64);
    const CVector2D line = CSprite2d::CreatePointBasedOnAlignment(0.0f, -170.0f, HorizontalEnum::CENTRE,
                                                                  VerticalEnum::CENTRE);
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        for (int seq = 0; seq < 2; ++seq) {
            for (float& p : position[seq]) {
                const float y = baseY + ClassMusic::kTravPixDist - p;
                const float half = side * std::min(0.25f - 0.001f * p, 0.45f);
                // Past the line a marker is missed: red, fading.
                CRGBA colour = waiting;
                if (p < ClassMusic::kTravPixDist - 14.4f) {
                    colour = CRGBA(235, 30, 15, uint8_t(std::clamp(255.0f + 7.0833f * (p + 374.4f), 0.0f, 255.0f)));
                }
                for (float x : {baseX[seq] - 30.0f, baseX[seq] + 30.0f}) {
                    CSprite2d::DrawRect(x - half, y - half, x + half, y + half, marker, colour, CVector2D(0.0f, 0.0f),
                                        CVector2D(1.0f, 1.0f));
                }
                p += step;
                if (p < -400.0f) p += 180.0f * kSpacing * float(kInFlight);
            }
        }
        // The sudden-death line with its four dark copies.
        CFont::SetFontStyle(6);
        CFont::ActuallySetScale(0.6f);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetColor(CRGBA(16, 16, 16, 255));
        for (const CVector2D& o : {CVector2D(1.0f, 1.0f), CVector2D(1.0f, -1.0f), CVector2D(-1.0f, -1.0f),
                                   CVector2D(-1.0f, 1.0f)}) {
            CFont::PrintString(line.x + o.x, line.y + o.y, suddenDeath);
        }
        CFont::SetColor(CRGBA(169, 50, 38, 255));
        CFont::PrintString(line.x, line.y, suddenDeath);
        CFont::DrawFonts();
    }
    benchmark::DoNotOptimize(position);
    Minigame::Destroy(false);
}
BENCHMARK(BM_PlainMarkerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
