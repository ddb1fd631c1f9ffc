// One frame of the one-player art lesson at its busiest: the pencil draws a
// line straight down a fresh 50 × 50 canvas, and its last step captures the
// right half (1,250 cells, filled on the trial copy and kept), while twenty
// objects (ten floaters and five bouncers drifting through the left half,
// five crawlers on its border) move, bounce off edges and test themselves
// against the pencil. Beside it a plain breadth-first fill of the same
// region over a plain grid, and the same moves and circle tests over plain
// arrays of positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtDeck.h"
#include "game/minigames/classes/art/ArtObject.h"
#include "game/minigames/classes/art/ArtPlayer.h"

namespace {

constexpr unsigned kCells = 50;
constexpr int kFloaters = 15;
constexpr int kCrawlers = 5;
constexpr int kObjects = kFloaters + kCrawlers;

// Where the floaters start and which way they drift (the left half).
CVector2D FloaterStart(int i) { return {0.05f + 0.028f * float(i), 0.1f + 0.05f * float(i)}; }

struct ArtFrame {
    ArtFrame() : deck(kCells, nullptr, nullptr), player(&texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f) {
        texture.SetWidth(16);
        texture.SetHeight(16);
        player.SwitchPhase(art::PHASE_ACTIVE);
        players[0] = &player;
        for (int i = 0; i < kFloaters; ++i) {
            const int type = i < 10 ? art::OBJ_FLOATER : art::OBJ_BOUNCER;
            objects.emplace_back(new art::FloaterObject(type, &texture, deck, 0.5f, players));
        }
        for (int i = 0; i < kCrawlers; ++i)
            objects.emplace_back(new art::LineObject(art::OBJ_CRAWLER, &texture, deck, 0.5f, players));
        for (auto& o : objects) o->m_uAge = 100;
        Place();
    }
    void Place() {
        for (int i = 0; i < kObjects; ++i) {
            art::PreInstanceObjectInfo info;
            if (i < kFloaters) {
                info.SetPosition(FloaterStart(i));
                info.direction = uint32_t(i & 3);
            } else {
                info.SetCorner(0, unsigned(5 + 8 * (i - kFloaters)));
                info.direction = art::AXIS_DOWN;
            }
            objects[size_t(i)]->SetPreInstanceInfo(info);
        }
    }
    CTexture texture;
    art::Deck deck;
    art::Player player;
    art::Player* players[2] = {};
    std::vector<std::unique_ptr<art::GameObject>> objects;
};

void BM_ArtCaptureFrame(benchmark::State& state) {
    ArtFrame frame;
    int captured = 0;
    for (auto _ : state) {
        frame.deck.Reset();
        frame.Place();
        for (unsigned i = 0; i < kCells; ++i) captured += frame.deck.MovePlayer(art::AXIS_DOWN) == 3;
        frame.player.ResetPosition();
        int results = 0;
        for (auto& o : frame.objects) results += o->Update(1);
        benchmark::DoNotOptimize(results);
    }
    if (frame.deck.GetExposedArea() != 50 || captured != int(state.iterations()))
        state.SkipWithError("the line did not capture the right half");
}
BENCHMARK(BM_ArtCaptureFrame)->Unit(benchmark::kMicrosecond);

// The plain side: a grid of bytes with a wall between columns 24 and 25.
struct PlainFrame {
    uint8_t grid[kCells * kCells];
    uint16_t queue[kCells * kCells];
    float x[kObjects], y[kObjects], dx[kObjects], dy[kObjects], r[kObjects];
};

void BM_PlainFillFrame(benchmark::State& state) {
    auto plain = std::make_unique<PlainFrame>();
    PlainFrame& p = *plain;
    for (int i = 0; i < kObjects; ++i) {
        const CVector2D s = i < kFloaters ? FloaterStart(i) : CVector2D(0.0f, float(5 + 8 * (i - kFloaters)) / kCells);
        p.x[i] = s.x;
        p.y[i] = s.y;
        p.dx[i] = (i & 1) ? 0.7f : -0.7f;
        p.dy[i] = (i & 2) ? 0.7f : -0.7f;
        p.r[i] = 0.011f;
    }
    unsigned filled = 0;
    for (auto _ : state) {
        std::memset(p.grid, 0, sizeof p.grid);
        // Breadth-first from the cell right of the line's first segment.
        unsigned head = 0, tail = 0;
        p.queue[tail++] = uint16_t(25);
        p.grid[25] = 1;
        filled = 0;
        while (head < tail) {
            const unsigned c = p.queue[head++], cx = c % kCells, cy = c / kCells;
            ++filled;
            auto visit = [&](unsigned nx, unsigned ny) {
                const unsigned n = nx + ny * kCells;
                if (!p.grid[n]) {
                    p.grid[n] = 1;
                    p.queue[tail++] = uint16_t(n);
                }
            };
            if (cx > 25) visit(cx - 1, cy);
            if (cx + 1 < kCells) visit(cx + 1, cy);
            if (cy > 0) visit(cx, cy - 1);
            if (cy + 1 < kCells) visit(cx, cy + 1);
        }
        // Each object's step, bounced off the deck and the line, and its
        // swept circle test against the pencil at the bottom of the line.
        int hits = 0;
        const float px = 0.5f, py = 1.0f, pr = 0.0112f, step = 0.5f / kCells;
        for (int i = 0; i < kObjects; ++i) {
            const float mx = p.dx[i] * step, my = p.dy[i] * step;
            float nx = p.x[i] + mx, ny = p.y[i] + my;
            if (nx <= 0.0f || nx >= 0.5f) p.dx[i] = -p.dx[i], nx = p.x[i];
            if (ny <= 0.0f || ny >= 1.0f) p.dy[i] = -p.dy[i], ny = p.y[i];
            const float ddx = px - p.x[i], ddy = py - p.y[i], reach = p.r[i] + pr;
            const float len = std::sqrt(mx * mx + my * my);
            const float t = (ddx * mx + ddy * my) / len;
            const float ex = ddx - mx * t / len, ey = ddy - my * t / len;
            hits += (ddx * ddx + ddy * ddy < reach * reach) ||
                    (t >= -reach && t <= len + reach && ex * ex + ey * ey <= reach * reach);
            p.x[i] = nx;
            p.y[i] = ny;
        }
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(p.grid);
    }
    if (filled != kCells * kCells / 2) state.SkipWithError("the plain fill missed the right half");
}
BENCHMARK(BM_PlainFillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
