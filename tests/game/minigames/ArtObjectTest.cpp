// The art lessons' objects: the swept circle test, life phases and the new
// enemy's harmless blink, floater directions and bounces (off borders and
// the pencil's line), crawlers dying with the cell beside them, keeping off
// the pencil's line, reversing at dead ends and staying put off the edges,
// the exploder's burst, debris leaving the deck, and the giant's growth
// and end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtDeck.h"
#include "game/minigames/classes/art/ArtObject.h"
#include "game/minigames/classes/art/ArtPlayer.h"

namespace {

using namespace art;

// Gives the objects a texture with a known width and height, with no image to load.
struct Texture20 {
    Texture20() {
        texture.SetWidth(20);
        texture.SetHeight(20);
    }
    CTexture texture;
};

// Each call moves player p's pencil on the deck by one grid cell, 0.1 on a deck of 10. The walks
// below start from (5, 0), so ten steps down cross the whole canvas and complete a cut, while
// fewer leave an open line. Player objects keep their own position until ResetPosition, hence the
// Sync calls after a walk.
void Walk(Deck& deck, AxisMoveDirection direction, int count, unsigned short p = 0) {
    for (int i = 0; i < count; ++i) deck.MovePlayer(direction, p);
}

// A one-player canvas of 10 × 10 with its pencil, active.
struct Canvas {
    // players[0] points into this same object, so a Canvas must not be copied: the copy's array
    // would still point at the first one's player.
    Canvas() : deck(10, nullptr, nullptr), player(&pencil.texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f) {
        player.SwitchPhase(PHASE_ACTIVE);
        players[0] = &player;
    }
    // The pencil back on the deck's corner.
    void Sync() { player.ResetPosition(); }
    // The order of these members matters: C++ builds them as declared, and player takes the
    // address of pencil's texture and a reference to deck, so both must come before it.
    Texture20 pencil, look;
    Deck deck;
    Player player;
    // The objects under test take this array. With one player the second slot stays null.
    Player* players[2] = {};
};

TEST(ArtObjects, TheSweptCircleTest) {
    Deck deck(10, nullptr, nullptr);
    GameObject a(OBJ_FLOATER, nullptr, deck), b(OBJ_FLOATER, nullptr, deck);
    a.m_fRadius = b.m_fRadius = 0.1f;
    struct Case {
        CVector2D other, move;
        bool hit;
    };
    // The radii add up to 0.2 and a sweeps from the origin. An object 0.15 beside the path is hit
    // and one 0.25 beside it is not; 0.15 past the end is hit, 0.25 past it or behind the start is
    // not. With no movement even overlapping circles give no hit, but moving while overlapping
    // does.
    for (const Case& c : {Case{{0.5f, 0.15f}, {1.0f, 0.0f}, true}, Case{{0.5f, 0.25f}, {1.0f, 0.0f}, false},
                          Case{{-0.25f, 0.0f}, {1.0f, 0.0f}, false}, Case{{1.15f, 0.0f}, {1.0f, 0.0f}, true},
                          Case{{1.25f, 0.0f}, {1.0f, 0.0f}, false}, Case{{0.05f, 0.0f}, {0.0f, 0.0f}, false},
                          Case{{0.15f, 0.0f}, {0.0f, -1.0f}, true}}) {
        b.m_vPosition = c.other;
        EXPECT_EQ(a.CheckCollision(c.move, b), c.hit) << c.other.x << "," << c.other.y;
    }
}

TEST(ArtObjects, ANewObjectBlinksAndADyingOneFadesOutOver64Ticks) {
    Deck deck(10, nullptr, nullptr);
    GameObject o(OBJ_CRAWLER, nullptr, deck);
    struct Case {
        uint32_t age;
        uint8_t alpha;
    };
    // These ages fit turns of ten ticks, hidden first: 9 is hidden, 10 shown, 25 hidden, 55 shown.
    // Age 60 would begin another hidden turn, so its 255 shows that the blink has ended.
    for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 255}, Case{25, 0}, Case{55, 255}, Case{60, 255},
                          Case{75, 255}}) {
        o.m_uAge = c.age;
        EXPECT_EQ(o.DrawAlpha(), c.alpha) << c.age;
    }
    // SwitchPhase hands back the phase being left, which also shows that an object starts out
    // active.
    EXPECT_EQ(o.SwitchPhase(PHASE_DYING), PHASE_ACTIVE);
    int updates = 0;
    while (o.Update(1) != RESULT_FINISHED && updates < 1000) ++updates;
    // The finishing call is not counted: 64 updates pass and the 65th reports the end.
    EXPECT_EQ(updates, 64);
}

TEST(ArtObjects, FloaterDirectionsKeepOffTheDiagonals) {
    Canvas canvas;
    Texture20 t;
    FloaterObject f(OBJ_FLOATER, &t.texture, canvas.deck, 1.0f, canvas.players);
    const float k = 1.0f / std::sqrt(1.0f + 0.95f * 0.95f);
    struct Case {
        DiagonalMoveDirection d;
        CVector2D v;
    };
    // k is about 0.725 and 0.95k about 0.689, so each direction has length 1. With y growing
    // downwards, each row is the one before it turned a quarter clockwise, which is why the longer
    // part alternates between x and y.
    for (const Case& c : {Case{DIAG_UP_RIGHT, {k, -0.95f * k}}, Case{DIAG_DOWN_RIGHT, {0.95f * k, k}},
                          Case{DIAG_DOWN_LEFT, {-k, 0.95f * k}}, Case{DIAG_UP_LEFT, {-0.95f * k, -k}}}) {
        f.SetMoveDirection(c.d);
        EXPECT_NEAR(f.m_vDirection.x, c.v.x, 1e-5f) << c.d;
        EXPECT_NEAR(f.m_vDirection.y, c.v.y, 1e-5f) << c.d;
    }
}

TEST(ArtObjects, AFloaterStopsShortOfAnEdgeAndReflects) {
    Canvas canvas;
    Texture20 t;
    FloaterObject f(OBJ_FLOATER, &t.texture, canvas.deck, 1.0f, canvas.players);
    PreInstanceObjectInfo info;
    // Only 0.005 below the top border and heading up, so the first update must meet it. Only y may
    // flip; x keeps its sign.
    info.SetPosition({0.5f, 0.005f});
    info.direction = DIAG_UP_RIGHT;
    f.SetPreInstanceInfo(info);
    EXPECT_EQ(f.Update(1), RESULT_NONE);
    EXPECT_GT(f.m_vDirection.y, 0.0f);  // flipped off the top border
    EXPECT_GT(f.m_vDirection.x, 0.0f);
    EXPECT_GT(f.m_vPosition.y, 0.0f);
    EXPECT_GT(f.m_vPosition.x, 0.5f);

    // The same floater is placed afresh, now 0.005 from the right border, where only x may flip.
    info.SetPosition({0.995f, 0.5f});
    info.direction = DIAG_DOWN_RIGHT;
    f.SetPreInstanceInfo(info);
    f.Update(1);
    EXPECT_LT(f.m_vDirection.x, 0.0f);  // off the right border
    EXPECT_GT(f.m_vDirection.y, 0.0f);
    EXPECT_LT(f.m_vPosition.x, 1.0f);
}

TEST(ArtObjects, OnlyGrownEnemiesAreHurtByThePencilsLine) {
    struct Case {
        int type;
        uint32_t age;
        int result;
    };
    // A grown enemy, an enemy of age 10 and a grown pickup. Age and type decide only what is
    // reported: all three must still bounce and stay left of the line.
    for (const Case& c : {Case{OBJ_FLOATER, 100, RESULT_HIT_NEW_EDGE}, Case{OBJ_BOUNCER, 10, RESULT_NONE},
                          Case{OBJ_PICKUP_FREEZE, 100, RESULT_NONE}}) {
        Canvas canvas;
        Walk(canvas.deck, AXIS_DOWN, 5);  // a line at x = 0.5 down to y = 0.5
        canvas.Sync();
        Texture20 t;
        FloaterObject f(c.type, &t.texture, canvas.deck, 1.0f, canvas.players);
        PreInstanceObjectInfo info;
        info.SetPosition({0.48f, 0.2f});
        info.direction = DIAG_DOWN_RIGHT;
        f.SetPreInstanceInfo(info);
        f.m_uAge = c.age;
        EXPECT_EQ(f.Update(1), c.result) << c.type;
        EXPECT_LT(f.m_vDirection.x, 0.0f) << c.type;
        EXPECT_LT(f.m_vPosition.x, 0.5f) << c.type;
    }
}

TEST(ArtObjects, ANewEnemyCannotHurtTheDrawingPencilForItsFirst60Ticks) {
    Canvas canvas;
    Walk(canvas.deck, AXIS_DOWN, 1);
    canvas.Sync();
    Texture20 t;
    FloaterObject f(OBJ_FLOATER, &t.texture, canvas.deck, 0.1f, canvas.players);
    PreInstanceObjectInfo info;
    // About 0.028 from the pencil at (0.5, 0.1), close enough to count as a hit once the floater
    // is old enough.
    info.SetPosition({0.52f, 0.12f});
    info.direction = DIAG_DOWN_RIGHT;
    f.SetPreInstanceInfo(info);
    EXPECT_EQ(f.Update(1), RESULT_NONE);
    // The update above moved the floater, so it is put back and only its age differs between the
    // two checks.
    f.m_vPosition = {0.52f, 0.12f};
    f.m_uAge = 60;
    EXPECT_EQ(f.Update(1), RESULT_HIT_PLAYER);
    // Frozen, it still stops the pencil running into it.
    f.SwitchPhase(PHASE_FROZEN);
    f.m_vPosition = canvas.player.m_vPosition + CVector2D(0.03f, 0.0f);
    f.Update(1);
    // The pencil steps from 0.03 away to 0.01 away, so the motion comes from its side alone.
    canvas.player.m_vPosition += CVector2D(0.02f, 0.0f);
    EXPECT_EQ(f.Update(1), RESULT_HIT_PLAYER);
    // A capture under it kills it.
    f.SwitchPhase(PHASE_ACTIVE);
    // With the single step at the start this makes ten, which completes the cut.
    Walk(canvas.deck, AXIS_DOWN, 9);  // the right half
    f.m_vPosition = {0.7f, 0.7f};
    EXPECT_EQ(f.Update(1), RESULT_CAPTURED);
}

// The caller owns the returned object. It is built on the canvas's deck and players and on t's
// texture, so callers declare those first and they outlive it.
LineObject* Crawler(Canvas& canvas, Texture20& t, unsigned column, unsigned row, AxisMoveDirection direction,
                    float speed) {
    auto* crawler = new LineObject(OBJ_CRAWLER, &t.texture, canvas.deck, speed, canvas.players);
    PreInstanceObjectInfo info;
    info.SetCorner(column, row);
    info.direction = direction;
    crawler->SetPreInstanceInfo(info);
    return crawler;
}

TEST(ArtObjects, ACrawlerDiesWithTheCellBesideItsEdge) {
    Canvas canvas;
    Texture20 t;
    std::unique_ptr<LineObject> swallowed(Crawler(canvas, t, 7, 0, AXIS_LEFT, 0.1f));
    std::unique_ptr<LineObject> spared(Crawler(canvas, t, 3, 0, AXIS_LEFT, 0.1f));
    EXPECT_EQ(swallowed->Update(1), RESULT_NONE);
    EXPECT_EQ(spared->Update(1), RESULT_NONE);
    // Speed is in cells a tick: 0.1 of a 0.1 cell takes it from 0.7 to 0.69.
    EXPECT_NEAR(swallowed->m_vPosition.x, 0.69f, 1e-5f);
    Walk(canvas.deck, AXIS_DOWN, 10);  // fills columns 5 to 9
    EXPECT_EQ(swallowed->Update(1), RESULT_CAPTURED);
    EXPECT_EQ(spared->Update(1), RESULT_NONE);
}

TEST(ArtObjects, ACrawlerNeverTurnsOntoThePencilsLine) {
    // Several seeds, so that one lucky random choice at the corner cannot pass the test.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        Canvas canvas;
        Walk(canvas.deck, AXIS_DOWN, 3);  // leaves the top border at (5, 0)
        canvas.Sync();
        Texture20 t;
        // A step of 1.5 cells runs from 0.6 through the corner at 0.5 to 0.45, so the direction is
        // chosen in the middle of the update.
        std::unique_ptr<LineObject> crawler(Crawler(canvas, t, 6, 0, AXIS_LEFT, 1.5f));
        crawler->Update(1);  // to (5, 0) and on
        EXPECT_EQ(crawler->m_nDirection, AXIS_LEFT) << seed;
        EXPECT_LT(crawler->m_vPosition.x, 0.5f);
        EXPECT_EQ(crawler->m_vPosition.y, 0.0f);
    }
}

TEST(ArtObjects, ACrawlerReversesAtADeadEndAndStaysPutOffTheEdges) {
    Canvas canvas;
    Texture20 t;
    std::unique_ptr<LineObject> crawler(Crawler(canvas, t, 3, 3, AXIS_NONE, 1.0f));
    crawler->m_nDirection = AXIS_LEFT;
    EXPECT_EQ(crawler->GetMoveDirection(0, 0, 4, 0), AXIS_RIGHT);
    // The heading set for the direct call above must be cleared again, or the updates would not
    // start from a crawler without a direction.
    crawler->m_nDirection = AXIS_NONE;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(crawler->Update(1), RESULT_NONE);
    EXPECT_EQ(crawler->m_vPosition, CVector2D(0.3f, 0.3f));

    // Reversed halfway along a segment it heads back with the rest behind it.
    std::unique_ptr<LineObject> runner(Crawler(canvas, t, 8, 0, AXIS_LEFT, 2.0f));
    runner->Update(1);
    // Read before the reversal, which overwrites it. What was already covered becomes the distance
    // to go: with 0.6 of 0.8 left, 0.2 would remain, back to the corner it set out from.
    const float left = runner->m_fRemaining;
    runner->ReverseDirection();
    EXPECT_EQ(runner->m_nDirection, AXIS_RIGHT);
    EXPECT_NEAR(runner->m_fRemaining, runner->m_fSegmentLength - left, 1e-6f);
    EXPECT_EQ(runner->m_TargetCorner.column, 8u);
}

TEST(ArtObjects, TheExploderBurstsAfterItsActiveTimeFlashingFaster) {
    Canvas canvas;
    Texture20 t;
    Exploder exploder(&t.texture, canvas.deck, 10.9f, canvas.players);
    // The time is cut to whole seconds, 10.9 to 10, so the burst is due after 600 ticks.
    EXPECT_EQ(exploder.m_uTimeOut, 10u);
    std::vector<int> flashes;
    uint8_t alpha = exploder.m_uAlpha;
    int result = RESULT_NONE;
    int ticks = 0;
    for (; ticks < 60 * 12 && result != RESULT_BURST; ++ticks) {
        if (ticks == 120) {  // two frozen seconds do not count
            exploder.SwitchPhase(PHASE_FROZEN);
            // These updates are left out of ticks. If they used up the active time, the burst
            // would come near tick 480.
            for (int i = 0; i < 120; ++i) exploder.Update(1);
            exploder.SwitchPhase(PHASE_ACTIVE);
        }
        result = exploder.Update(1);
        // Only the change from visible to hidden is recorded, so a flash counts once however many
        // ticks it stays dark.
        if (alpha != 0 && exploder.m_uAlpha == 0) flashes.push_back(ticks);
        alpha = exploder.m_uAlpha;
    }
    EXPECT_EQ(result, RESULT_BURST);
    EXPECT_NEAR(ticks, 600, 1);
    // Its first flash comes after a second, the later ones ever closer.
    ASSERT_GE(flashes.size(), 6u);
    EXPECT_GT(flashes[0], 60);
    const int firstGap = flashes[1] - flashes[0], lastGap = flashes.back() - flashes[flashes.size() - 2];
    EXPECT_GT(firstGap, 2 * lastGap);
    EXPECT_GE(lastGap, 12);  // 0.2 s and its third at the end
    // The burst is reported first and the end only by the next update.
    EXPECT_EQ(exploder.Update(1), RESULT_FINISHED);
}

TEST(ArtObjects, DebrisFliesThroughEdgesAndLeavesAtTheBorder) {
    Canvas canvas;
    Walk(canvas.deck, AXIS_DOWN, 10);  // a cut at x = 0.5
    Texture20 t;
    ExploderDebris debris(&t.texture, canvas.deck, canvas.players, {0.35f, 0.7f}, {2.0f, 0.0f}, 1.0f);
    int result = RESULT_NONE, updates = 0;
    while ((result = debris.Update(1)) == RESULT_NONE && updates < 100) ++updates;
    EXPECT_EQ(result, RESULT_FINISHED);
    // Six updates pass and the seventh ends it, which fits 0.1 a tick: x is 0.95 after six and
    // 1.05 after seven.
    EXPECT_EQ(updates, 6);
    EXPECT_GE(debris.m_vPosition.x, 1.0f);
}

TEST(ArtObjects, TheGiantGrowsHoldsAndShrinksAway) {
    Deck deck(10, nullptr, nullptr, 2);
    Texture20 t;
    Player p0(&t.texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    Player p1(&t.texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1);
    Player* players[2] = {&p0, &p1};
    Giant giant(&t.texture, deck, 5.0f, 10.0f, 0.5f, 0.25f, 2.0f, players);
    float scaleAt7 = 0.0f, scaleAt9 = 0.0f;
    int ticks = 0;
    // The limit of 20 seconds keeps a giant that never finishes from hanging the test; the check
    // on the total time then fails.
    for (; ticks < 60 * 20; ++ticks) {
        if (giant.Update(1) == RESULT_FINISHED) break;
        // Sampled just after 7 seconds, when growth should be complete, and again just before 10,
        // when the size must still be held.
        if (ticks == 7 * 60 + 3) scaleAt7 = giant.m_fScale;
        if (ticks == 9 * 60 + 50) scaleAt9 = giant.m_fScale;
    }
    EXPECT_NEAR(scaleAt7, 2.0f, 0.02f);
    EXPECT_FLOAT_EQ(scaleAt9, 2.0f);
    // The break skips the increment, so ticks counts the updates before the finishing one, about
    // 960.
    EXPECT_NEAR(ticks / 60.0f, 16.0f, 0.05f);
    EXPECT_EQ(giant.m_nPhase, PHASE_DYING);
}

}  // namespace
