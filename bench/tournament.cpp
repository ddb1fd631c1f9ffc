// A frame of the tournament's game choice through the software GPU at
// 640 × 480: both players' pointers moving over the ten games (the hover
// tests, the items swelling and settling, the chosen game's large picture
// and texts, the heading and the help line); beside the same ten items
// and texts drawn at rest with no hover test. Pictures, fonts and texts
// from the sample disc.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FETitle.h"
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

bool g_open = false;
bool g_disc = false;

// The choice entered on the sample disc with both remotes pointing.
FEGameType& SetUpChoice() {
    if (!g_disc) {
        BenchMountSampleDisc("bench_tournament");
        CTxdStore::Initialise();
        remote::ResetHost();
        remote::ScriptPlayer pads;
        std::string error;
        if (!pads.Load("0 0 connect\n0 1 connect\n0 0 pointer 0 0\n0 1 pointer 0.2 0.2\n", &error)) {
            std::fprintf(stderr, "bench_tournament: %s\n", error.c_str());
            std::exit(1);
        }
        pads.AdvanceTo(0);
        for (int p = 0; p < 2; ++p) {
            CPads::GetPad(p)->Init(p);
            CPads::GetPad(p)->enableWiimotePointer();
        }
        pads.AdvanceTo(40);
        for (int p = 0; p < 2; ++p) CPads::GetPad(p)->Update();
        g_disc = true;
    }
    BenchOpen2dScreen(g_open);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    FrontEnd::Initialize();
    CTimer::m_snTimeInMillisecondsPauseMode = 100000;
    static FEGameType s_Choice;
    s_Choice.OnEnter();
    FETitle::Reset();
    return s_Choice;
}

void BM_GameChoiceMoving(benchmark::State& state) {
    FEGameType& choice = SetUpChoice();
    int frame = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        // Each pointer sweeps the grid on its own path; the active one
        // changes every second, as after each game.
        const float t = float(frame++) * 0.05f;
        FETitle::ms_sCursorData[0].x = 200.0f * std::sin(t);
        FETitle::ms_sCursorData[0].y = -35.0f + 60.0f * std::sin(t * 0.7f);
        FETitle::ms_sCursorData[1].x = -200.0f * std::sin(t * 1.3f);
        FETitle::ms_sCursorData[1].y = -35.0f + 60.0f * std::cos(t);
        FETitle::ms_sCursorData[0].active = (frame / 50) % 2 == 0;
        FETitle::ms_sCursorData[1].active = !FETitle::ms_sCursorData[0].active;
        CFont::InitPerFrame();
        choice.OnUpdateActive();
        CFont::DrawFonts();
    }
    choice.OnExit();
    FrontEnd::Reinitialize();
}
BENCHMARK(BM_GameChoiceMoving)->Unit(benchmark::kMicrosecond);

// The same items, heading and help line, drawn at rest.
void BM_GameChoiceAtRest(benchmark::State& state) {
    FEGameType& choice = SetUpChoice();
    for (auto _ : state) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        CFont::InitPerFrame();
        choice.DrawText();
        for (int i = 0; i < FEGameType::kItems; ++i) choice.Item(i).UpdateAndDraw();
        CFont::DrawFonts();
    }
    choice.OnExit();
    FrontEnd::Reinitialize();
}
BENCHMARK(BM_GameChoiceAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
