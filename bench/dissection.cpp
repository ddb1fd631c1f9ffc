// A frame of the two-player biology lesson at its busiest through the
// software GPU at 640 × 480: both players cutting three loops of 64 nodes
// each with a full trail, half of every loop cut, 32 points in flight and
// 16 body items each; the lesson's cut checks (as while A is held), its
// per-frame updates and its drawing. Beside it a plain loop making the same
// distance tests and queueing the same quads, lines and texts. The stage
// walk over every animal's stages is DissectionStageWalk.h's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"
#include "DissectionStageWalk.h"

namespace {

bool g_dissectionOpen = false;
// Set once the disc, texture store and streaming are up, so that repeated calls do not start them
// again.
bool g_dissectionDisc = false;

// Both benchmarks call this on every run, and the library may run each several times while it
// settles the iteration count. The disc part happens once per process; screen, fonts, texts and
// time step are set up each time.
void SetUpDissection() {
    if (!g_dissectionDisc) {
        BenchMountSampleDisc("bench_dissection");
        CTxdStore::Initialise();
        if (!CdStreamInit(2)) {
            std::fprintf(stderr, "bench_dissection: the disc reader does not start\n");
            std::exit(1);
        }
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        g_dissectionDisc = true;
    }
    BenchOpen2dScreen(g_dissectionOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CTimer::ms_fTimeStep = 1.0f;
}

// Spaces the nodes evenly round a circle of radius 60. The centres lie 40 apart about x = -160 or
// 160, so player 0's three loops centre on -200, -160 and -120. Node 0 is the rightmost point:
// (-140, 0) for player 0's first loop, and node 16 of 64 is a quarter turn on, at (-200, 60).
CVector2D LoopNode(int player, int trace, int node) {
    const float a = 6.2831853f * float(node) / float(ClassBiology::kNodes);
    return CVector2D((player == 0 ? -160.0f : 160.0f) + 40.0f * float(trace - 1) + 60.0f * std::cos(a),
                     60.0f * std::sin(a));
}

// The points in flight start far below the scores and are topped up.
void FillTransfers(ClassBiology& game) {
    // The loop relies on TransferScore raising m_transferCount by itself. A new point's place
    // follows from the count: with 30 in flight, the next two start at x = 160 and 172, one for
    // each player.
    while (game.m_transferCount < ClassBiology::kTransfers) {
        const int i = game.m_transferCount;
        game.TransferScore(i % 2, CVector2D(-200.0f + 12.0f * float(i), 200.0f), 5.0f);
    }
}

// Puts a new lesson straight into its busy state by writing the fields that play would otherwise
// fill. Returns null if the lesson cannot be created; otherwise the caller must end it with
// Minigame::Destroy before making another.
ClassBiology* MakeDissection() {
    if (!Minigame::Create(Minigame::BIOLOGY)) return nullptr;
    auto* game = static_cast<ClassBiology*>(Minigame::ms_pCurMinigame);
    game->SetGameType(1);
    game->SetAnimal(ClassBiology::kFrog);
    game->SetTimer(600.0f, 0.0f);
    game->Start();
    // Nobody is there to press a button, so the dialog is answered here and the countdown cleared
    // by hand.
    game->m_Dialog.Answer(0);
    game->m_Dialog.GetDialogResponse();
    game->m_Dialog.m_bCountDownPending = false;
    game->m_bHUD = true;
    for (int p = 0; p < 2; ++p) {
        ClassBiology::Player& q = game->m_players[p];
        q.operation = ClassBiology::kOpCut;
        q.traceCount = ClassBiology::kTraces;
        for (int t = 0; t < ClassBiology::kTraces; ++t) {
            ClassBiology::Trace& trace = q.traces[t];
            trace.closed = 1;
            trace.nodeCount = ClassBiology::kNodes;
            for (int n = 0; n < ClassBiology::kNodes; ++n) {
                trace.nodes[n] = LoopNode(p, t, n);
                // With 64 nodes, 0 to 31 are cut and 32 to 63 are not, which makes currentNode
                // below, 32, the first uncut one.
                trace.cut[n] = trace.touched[n] = n < ClassBiology::kNodes / 2 ? 1 : 0;
            }
            trace.currentNode = ClassBiology::kNodes / 2;
            trace.started = 1;
            trace.done = 0;
            trace.bonusTime = t == 0 ? 100.0f : 0.0f;  // the bonus stands on the first trace
        }
        q.tracing = 1;
        // Neighbouring points always differ, and the pattern repeats only after 35 points, so the
        // trail has no segment of zero length.
        for (int i = 0; i < ClassBiology::kTrailPoints; ++i) q.trail[i] = CVector2D(float(i % 7), float(i % 5));
        q.trailLength = ClassBiology::kTrailPoints - 2;
        q.itemCount = ClassBiology::kBodyItems;
        for (int i = 0; i < ClassBiology::kBodyItems; ++i) {
            // The sixteen items stand 8 apart, from x = -200 to -80 for player 0 and from 120 to
            // 240 for player 1. The third value runs from 5 to 15 and then starts again at 5.
            q.items[i] = ClassBiology::BodyItem{CVector2D(-200.0f + 320.0f * float(p) + 8.0f * float(i), 0.0f), 0.5f,
                                                5 + i % 11, 1};
        }
        // Resting near the current node: inside the stray limit, on no node.
        q.cursor = q.traces[0].nodes[q.traces[0].currentNode];
        // For player 0 this moves the cursor from node 32 at (-260, 0) to (-245, 0), towards the
        // middle of the loop.
        q.cursor.x += 15.0f;
    }
    FillTransfers(*game);
    return game;
}

void BM_DissectionFrame(benchmark::State& state) {
    SetUpDissection();
    ClassBiology* game = MakeDissection();
    if (game == nullptr) {
        state.SkipWithError("no biology lesson");
        return;
    }
    for (auto _ : state) {
        // The clock is moved by hand, 20 ms a frame, so game time does not depend on how fast the
        // loop runs.
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        for (int p = 0; p < 2; ++p) game->CheckAction(p);
        game->UpdateDish();
        game->UpdateTraceTimer();
        game->UpdateScoreTransfers();
        // Replaces points that the update has finished with, so that every frame draws the full
        // number.
        FillTransfers(*game);
        game->Render2D();
    }
    benchmark::DoNotOptimize(game->m_players[0].trailLength);
    // Ends the lesson so that the next run, or the other benchmark, can create its own.
    Minigame::Destroy(false);
}
BENCHMARK(BM_DissectionFrame)->Unit(benchmark::kMicrosecond);

// Draws a texture centred on a point of the centred layout. A null texture draws nothing, which
// would make the plain loop look cheaper than it should.
void PlainSprite(CTexture* texture, const CVector2D& at, float scale, const CRGBA& colour) {
    if (texture == nullptr) return;
    const CVector2D c = CSprite2d::CreatePointBasedOnAlignment(at.x, at.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    // The scaled size is cut to whole units before the aspect factor and the halving: a width of
    // 33 at scale 0.5 becomes 16, so 8 to each side when the factor is 1.
    const float w = std::trunc(float(texture->GetWidth()) * scale) * CSprite2d::s_gPAR_x * 0.5f;
    const float h = std::trunc(float(texture->GetHeight()) * scale) * 0.5f;
    CSprite2d::DrawRect(c.x - w, c.y - h, c.x + w, c.y + h, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// Takes its positions, textures and cut marks from the same prepared lesson but calls none of its
// updates, so nodes and cursors stay as MakeDissection left them.
void BM_PlainDissectionFrame(benchmark::State& state) {
    SetUpDissection();
    ClassBiology* game = MakeDissection();
    if (game == nullptr) {
        state.SkipWithError("no biology lesson");
        return;
    }
    const CRGBA grey(215, 215, 215, 255), lit(235, 200, 16, 200), line(16, 128, 16, 255);
    char16_t points[64] = {};
    // The number has to be added before the FormatText call that uses it. All strings are
    // formatted once, ahead of the loop, so the loop pays only for printing them.
    CFont::AddFormatParamNum(5.0f);
    CFont::FormatText(points, TextManager::Get("MGB2_SCORE"), 64);
    // The bonus's three lines and the two players' instructions.
    char16_t bonus[3][64] = {}, instruction[2][64] = {};
    CFont::FormatText(bonus[0], TextManager::Get("MGB2_TB1"), 64);
    CFont::FormatText(bonus[1], TextManager::Get("MGB2_TB2"), 64);
    CFont::AddFormatParamNum(100.0f);
    CFont::FormatText(bonus[2], TextManager::Get("MGB2_SCORE"), 64);
    for (int p = 0; p < 2; ++p) {
        char key[32];
        // The key follows the player's current instruction: number 3 gives MGB2_FROG_3.
        std::snprintf(key, sizeof key, "MGB2_FROG_%d", game->m_players[p].instruction);
        CFont::FormatText(instruction[p], TextManager::Get(key), 64);
    }
    CVector2D pos[ClassBiology::kTransfers];
    // The same starting places as in FillTransfers.
    for (int i = 0; i < ClassBiology::kTransfers; ++i) pos[i] = CVector2D(-200.0f + 12.0f * float(i), 200.0f);
    float age = 0.0f;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        CFont::InitPerFrame();
        float nearest = 1e9f;
        for (int p = 0; p < 2; ++p) {
            const ClassBiology::Player& q = game->m_players[p];
            for (int t = 0; t < ClassBiology::kTraces; ++t) {
                const ClassBiology::Trace& trace = q.traces[t];
                for (int n = 0; n < trace.nodeCount; ++n) {
                    const float dx = q.cursor.x - trace.nodes[n].x, dy = q.cursor.y - trace.nodes[n].y;
                    // The cursors sit 15 from their current nodes and farther from all others, so
                    // the result is about 15 in every frame.
                    nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
                }
            }
        }
        // The distance is used nowhere else; without this the compiler could drop all the tests.
        benchmark::DoNotOptimize(nearest);
        for (int p = 0; p < 2; ++p) {
            PlainSprite(game->GameTexture(3), CVector2D(p == 0 ? -160.0f : 160.0f, 0.0f), 4.0f, grey);
        }
        for (int p = 0; p < 2; ++p) {
            const ClassBiology::Player& q = game->m_players[p];
            for (int i = 0; i < q.itemCount; ++i) PlainSprite(game->GameTexture(q.items[i].texture), q.items[i].pos, 0.5f, grey);
        }
        // The four sprites stand at y = -100, -34, 32 and 98.
        for (int s = 0; s < 4; ++s) PlainSprite(game->ClassTexture(6 + s), CVector2D(0.0f, -100.0f + 66.0f * float(s)), 0.5f, grey);
        for (int p = 0; p < 2; ++p) {
            const ClassBiology::Player& q = game->m_players[p];
            for (int t = 0; t < ClassBiology::kTraces; ++t) {
                const ClassBiology::Trace& trace = q.traces[t];
                for (int n = 0; n < trace.nodeCount; ++n) {
                    // The modulo closes the loop by joining the last node to node 0. A cut node
                    // draws the line to its successor and an uncut one a dot, so each loop of 64
                    // gives 32 lines and 32 dots.
                    const CVector2D a = trace.nodes[n], b = trace.nodes[(n + 1) % trace.nodeCount];
                    if (trace.cut[n] != 0) {
                        CSprite2d::Draw2DLine(
                            CSprite2d::CreatePointBasedOnAlignment(a.x, a.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE),
                            CSprite2d::CreatePointBasedOnAlignment(b.x, b.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE),
                            1.7f, line);
                    } else {
                        PlainSprite(game->ClassTexture(ClassBiology::kTexCutDot), a, 1.0f, lit);
                    }
                }
            }
            PlainSprite(game->ClassTexture(ClassBiology::kTexDish), q.dishPos, 0.75f, grey);
            PlainSprite(game->ClassTexture(ClassBiology::kTexScalpel), q.cursor, 0.75f, grey);
        }
        // The two-player scores and clock, as the lesson shows them.
        if (auto* hud = dynamic_cast<HUD2Player*>(game->m_pHudElement)) {
            hud->DrawScores(0);
            hud->DrawTimer();
        }
        age += 1.0f;
        CFont::SetFontStyle(6);
        CFont::SetJustification(JustificationEnum::CENTRE);
        // The flying points and the instructions are outlined, one unit.
        CFont::Details.flags |= CFontDetails::kOutline;
        CFont::Details.shadowSize = 1;
        for (int i = 0; i < ClassBiology::kTransfers; ++i) {
            // The step grows by a tenth each frame and falls back every twenty: 1 when age is a
            // multiple of 20, about 2.6 ten frames later, about 6.1 at the end. Points that pass
            // -240 start again at 200, so their number stays constant.
            pos[i].y -= std::pow(1.1f, std::fmod(age, 20.0f));
            if (pos[i].y < -240.0f) pos[i].y = 200.0f;
            const CVector2D at =
                CSprite2d::CreatePointBasedOnAlignment(pos[i].x, pos[i].y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
            CFont::PrintString(at.x, at.y, points);
        }
        // Each player's time bonus: three lines, each with four dark copies;
        // then the instructions.
        CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
        for (int p = 0; p < 2; ++p) {
            const float dys[3] = {-65.0f, -48.0f, -18.5f}, scales[3] = {0.5f, 0.5f, 0.9f};
            for (int l = 0; l < 3; ++l) {
                CFont::ActuallySetScale(scales[l]);
                for (int k = 0; k < 5; ++k) {
                    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(
                        p == 0 ? -100.0f : 220.0f, dys[l], HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
                    // Over k the offsets are (0,0), (1,0), (0,1), (1,1) and (0,0) again, so the
                    // last copy lands on the first. Both players together make 30 prints.
                    CFont::PrintString(at.x + float(k % 2), at.y + float(k / 2 % 2), bonus[l]);
                }
            }
        }
        CFont::SetFontStyle(0);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::Details.flags |= CFontDetails::kOutline;
        for (int p = 0; p < 2; ++p) {
            const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(p == 0 ? -160.0f : 160.0f, 172.0f,
                                                                        HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
            CFont::PrintString(at.x, at.y, instruction[p]);
        }
        // Drawing the queued text belongs to the frame's cost, so it stays inside the timed loop.
        CFont::DrawFonts();
        CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    }
    benchmark::DoNotOptimize(pos);
    Minigame::Destroy(false);
}
BENCHMARK(BM_PlainDissectionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
