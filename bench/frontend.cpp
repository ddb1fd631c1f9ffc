// A frame of the pause menu over the game through the software GPU at
// 640 × 480: the backdrop, the list gliding as its selection walks, its
// items, the embossed title, the help line and the feedback step; beside
// the same strings and boxes printed directly at fixed places. Fonts and
// texts from the sample disc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_feOpen = false;
bool g_feDisc = false;

void SetUpMenus() {
    if (!g_feDisc) {
        BenchMountSampleDisc("bench_frontend");
        CTxdStore::Initialise();
        // A remote and nunchuk connected: without them the menu would sit
        // under the missing-controller message.
        remote::ResetHost();
        remote::ScriptPlayer pad;
        std::string error;
        if (!pad.Load("0 0 connect nunchuk\n", &error)) {
            std::fprintf(stderr, "bench_frontend: %s\n", error.c_str());
            std::exit(1);
        }
        pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        if (!Platform_PadGetPadStateStable()) {
            std::fprintf(stderr, "bench_frontend: the remote does not connect\n");
            std::exit(1);
        }
        g_feDisc = true;
    }
    BenchOpen2dScreen(g_feOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    FrontEnd::Initialize();
    CTimer::m_snTimeInMillisecondsPauseMode = 100000;
}

void BM_PauseMenu(benchmark::State& state) {
    SetUpMenus();
    FrontEnd::SetupStartMenu();
    FrontEnd::m_bStartMenuActive = true;
    int frame = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        // A step every quarter second keeps the list gliding.
        if (++frame % 12 == 0) FrontEnd::StepStartMenu(true);
        FrontEnd::ms_bNewInputProduced = true;
        FrontEnd::SetActionPerformed();
        CFont::InitPerFrame();
        FrontEnd::Draw();
        CFont::DrawFonts();
    }
    FrontEnd::Reinitialize();
}
BENCHMARK(BM_PauseMenu)->Unit(benchmark::kMicrosecond);

// The same boxes and strings, drawn by hand at fixed places.
void BM_PlainMenu(benchmark::State& state) {
    SetUpMenus();
    const char* const keys[] = {"FE_MAP",      "FE_INVENTORY", "FE_STATS",   "FE_UPGRADES",    "FE_CONTROLS",
                                "FE_OPTIONS",  "FE_LOAD",      "FE_RESTART", "FE_EXIT_TO_MENU"};
    const char16_t* title = TextManager::Get("FE_PAUSE_TITLE");
    const char16_t* help = TextManager::Get("FE_PAUSE_C");
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        CFont::InitPerFrame();
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(14, 16, 22, 255));
        CSprite2d::DrawRect(CRect(150.0f, 100.0f, 490.0f, 400.0f), CRGBA(30, 34, 44, 235));
        CFont::Reset();
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetScale(TextSizeEnum::LARGE);
        for (int i = 0; i < 9; ++i) CFont::PrintString(320.0f + float(i % 3) - 1.0f, 50.0f + float(i / 3) - 1.0f, title);
        CFont::SetScale(TextSizeEnum::GENERIC);
        for (int i = 0; i < 9; ++i) CFont::PrintString(320.0f, 120.0f + 28.0f * float(i), TextManager::Get(keys[i]));
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::PrintString(320.0f, 430.0f, help);
        CFont::DrawFonts();
    }
}
BENCHMARK(BM_PlainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
