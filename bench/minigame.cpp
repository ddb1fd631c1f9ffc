// A frame of the strength tester through the software GPU at 640 × 480:
// the meter running under shakes of the remote, the pass screen with its
// heading, money and message over it and the information box open on top;
// beside a plain loop drawing the same quads and strings at fixed places.
// Fonts, texts and the games' pictures from the sample disc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/CarnivalStriker.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_mgOpen = false;
bool g_mgDisc = false;
remote::ScriptPlayer g_pad;

void SetUpStriker() {
    if (!g_mgDisc) {
        BenchMountSampleDisc("bench_minigame");
        CTxdStore::Initialise();
        if (!CdStreamInit(2)) {
            std::fprintf(stderr, "bench_minigame: the disc reader does not start\n");
            std::exit(1);
        }
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        remote::ResetHost();
        // Shaking on and off every tenth of a second, for as long as it runs.
        std::string script = "0 0 connect nunchuk\n", error;
        for (int t = 100; t < 600000; t += 200) {
            script += std::to_string(t) + " 0 shake on\n" + std::to_string(t + 100) + " 0 shake off\n";
        }
        if (!g_pad.Load(script, &error)) {
            std::fprintf(stderr, "bench_minigame: %s\n", error.c_str());
            std::exit(1);
        }
        g_pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        g_mgDisc = true;
    }
    BenchOpen2dScreen(g_mgOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CTimer::ms_fTimeStep = 1.0f;
}

void BM_StrikerFrame(benchmark::State& state) {
    SetUpStriker();
    if (!Minigame::Create(Minigame::STRIKER)) {
        state.SkipWithError("no strength tester");
        return;
    }
    auto* striker = static_cast<CarnivalStriker*>(Minigame::ms_pCurMinigame);
    striker->Start();
    striker->m_bHUD = true;
    striker->MeterStart();
    striker->m_Dialog.SetDialog(1, "MGS2_INFO", "MGS2_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    for (auto _ : state) {
        g_pad.AdvanceBy(20);
        CTimer::m_snTimeInMilliseconds += 20;
        HandlePadUserInput(*CPads::GetPad(0));
        // The pass screen shown afresh before it fades, the meter back at
        // the bottom before it wins.
        if (!Minigame::IsShowingCompletion() || Minigame::IsFadingCompletion()) {
            Minigame::SetCompletion("MGS2_RELOAD", true, 25.0f, "TPM_SUDDENDEATH", nullptr, 0);
        }
        if (striker->m_fLevel > 0.9f) striker->m_fLevel = 0.0f;
        striker->m_bSuccess = false;
        CFont::InitPerFrame();
        striker->Update();
        striker->Render2D();
        Minigame::DrawCompletion();
        striker->m_Dialog.DrawDialog();
        CFont::DrawFonts();
    }
    striker->m_Dialog.Answer(0);
    Minigame::Destroy(false);
    Minigame::ResetCompletion();
}
BENCHMARK(BM_StrikerFrame)->Unit(benchmark::kMicrosecond);

// The same quads and strings, drawn by hand at fixed places.
void BM_PlainStrikerFrame(benchmark::State& state) {
    SetUpStriker();
    const char16_t* heading = TextManager::Get("MGS2_RELOAD");
    const char16_t* message = TextManager::Get("TPM_SUDDENDEATH");
    const char16_t* info = TextManager::Get("MGS2_INFO");
    const char16_t* footer = TextManager::Get("MGS2_FOOTER");
    // The same game made for its pictures only: the box's back among them.
    if (!Minigame::Create(Minigame::STRIKER)) {
        state.SkipWithError("no strength tester");
        return;
    }
    CTexture* back = Minigame::ms_pCurMinigame->m_pInfoBackgrounds[0];
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        // The meter's prompt, its shadow first.
        CSprite2d::DrawRect(CRect(299.0f, 297.0f, 341.0f, 381.0f), CRGBA(16, 16, 16, 200));
        CSprite2d::DrawRect(CRect(301.0f, 301.0f, 339.0f, 377.0f), CRGBA(235, 235, 235, 255));
        // The pass screen's band, heading (embossed), money and message.
        CSprite2d::DrawRect(CRect(0.0f, 120.0f, 640.0f, 360.0f), CRGBA(0, 0, 0, 160));
        CFont::Reset();
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetScale(TextSizeEnum::LARGE);
        for (int i = 0; i < 9; ++i) CFont::PrintString(318.0f + float(i % 3) * 2.0f, 178.0f + float(i / 3) * 2.0f, heading);
        CFont::SetScale(TextSizeEnum::GENERIC);
        CFont::PrintString(320.0f, 260.0f, message);
        CFont::PrintString(320.0f, 300.0f, message);
        // The box: its back over the whole screen and its two lines.
        CSprite2d::DrawRect(0.0f, 0.0f, 640.0f, 480.0f, back, CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        CFont::PrintString(320.0f, 200.0f, info);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::PrintString(320.0f, 310.0f, footer);
        CFont::DrawFonts();
    }
    Minigame::Destroy(false);
}
BENCHMARK(BM_PlainStrikerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
