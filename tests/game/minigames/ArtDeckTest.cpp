// The art canvas: the pencil's corner after a reset and its border moves,
// the edge runs round a corner, a straight cut's results, filled columns
// and area, moves back while drawing, captures of either side and back at
// the start corner, the self-crossing line, collisions, spawn corners, the
// refused resolution and clamped positions, and the two-player canvas's
// blocked corners and owned captures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/minigames/classes/art/ArtDeck.h"

namespace {

using namespace art;

AxisMoveDirection Dir(char c) {
    switch (c) {
    case 'U': return AXIS_UP;
    case 'D': return AXIS_DOWN;
    case 'L': return AXIS_LEFT;
    default: return AXIS_RIGHT;
    }
}

// Moves the pencil by a path ("DDR3" would be D, D, R; digits repeat the
// letter before them that many more times) and gives each move's result.
std::vector<int> Walk(Deck& deck, const std::string& path, unsigned short p = 0) {
    std::vector<int> results;
    char last = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(path[i]))) {
            size_t end = i;
            while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
            const int more = std::stoi(path.substr(i, end - i)) - 1;
            for (int k = 0; k < more; ++k) results.push_back(deck.MovePlayer(Dir(last), p));
            i = end - 1;
            continue;
        }
        last = path[i];
        results.push_back(deck.MovePlayer(Dir(last), p));
    }
    return results;
}

int Last(Deck& deck, const std::string& path, unsigned short p = 0) {
    const std::vector<int> r = Walk(deck, path, p);
    return r.empty() ? -1 : r.back();
}

unsigned FilledInColumn(const Deck& deck, unsigned x) {
    unsigned count = 0;
    for (unsigned y = 0; y < deck.Resolution(); ++y) count += (deck.GetCell(x, y) & CELL_FILLED) ? 1 : 0;
    return count;
}

TEST(ArtDeck, AfterAResetThePencilStandsMidTopWithTheBorderLaid) {
    Deck deck(50, nullptr, nullptr);
    EXPECT_EQ(deck.GetPlayerPosition(), CVector2D(0.5f, 0.0f));
    EXPECT_EQ(deck.GetCell(0, 0), 3u);
    EXPECT_EQ(deck.GetCell(49, 0), 6u);
    EXPECT_EQ(deck.GetCell(0, 49), 9u);
    EXPECT_EQ(deck.GetCell(49, 49), 12u);
    EXPECT_EQ(deck.GetCell(20, 20), 0u);
    EXPECT_EQ(deck.m_uCoveredCells, 2500u);
    EXPECT_EQ(deck.GetRandomUnfilledPos(), CVector2D(24.5f / 50.0f, 24.5f / 50.0f));

    unsigned l, u, r, d;
    deck.GetEdges(0, 0, false, l, u, r, d);
    EXPECT_EQ((std::vector<unsigned>{l, u, r, d}), (std::vector<unsigned>{0, 0, 50, 50}));
    deck.GetEdges(50, 50, false, l, u, r, d);
    EXPECT_EQ((std::vector<unsigned>{l, u, r, d}), (std::vector<unsigned>{50, 50, 0, 0}));

    // Along the border both ways, round the top-right corner and down.
    for (int result : Walk(deck, "R25D3U3L25L25D")) EXPECT_EQ(result, 1);
    EXPECT_FALSE(deck.IsDrawing());
    EXPECT_EQ(deck.GetPlayerPosition(), CVector2D(0.0f, 1.0f / 50.0f));
    // Off the border's corner row 0 at column 0 there is nowhere further up-left.
    EXPECT_EQ(Last(deck, "UL"), 0);
}

TEST(ArtDeck, LeavingTheEdgesDrawsAndTheRunLeavingTheCornerIsExcluded) {
    Deck deck(50, nullptr, nullptr);
    EXPECT_EQ(deck.MovePlayer(AXIS_DOWN), 2);
    EXPECT_TRUE(deck.IsDrawing());
    EXPECT_EQ(deck.GetCell(25, 0) & (EDGE_LEFT | NEW_EDGE_LEFT), EDGE_LEFT | NEW_EDGE_LEFT);
    EXPECT_EQ(deck.GetCell(24, 0) & (EDGE_RIGHT | NEW_EDGE_RIGHT), EDGE_RIGHT | NEW_EDGE_RIGHT);
    unsigned l, u, r, d;
    deck.GetEdges(25, 0, false, l, u, r, d);
    EXPECT_EQ((std::vector<unsigned>{l, u, r, d}), (std::vector<unsigned>{25, 0, 25, 1}));
    deck.GetEdges(25, 0, true, l, u, r, d);
    EXPECT_EQ((std::vector<unsigned>{l, u, r, d}), (std::vector<unsigned>{25, 0, 25, 0}));

    // Straight back is refused and changes nothing; sideways goes on drawing.
    const CVector2D at = deck.GetPlayerPosition();
    EXPECT_EQ(deck.MovePlayer(AXIS_UP), 0);
    EXPECT_EQ(deck.GetPlayerPosition(), at);
    EXPECT_EQ(deck.GetPencil().lastDirection, AXIS_DOWN);
    EXPECT_EQ(deck.MovePlayer(AXIS_RIGHT), 2);
}

TEST(ArtDeck, AMoveBackIsAllowedWhenNotDrawing) {
    Deck deck(50, nullptr, nullptr);
    EXPECT_EQ(Walk(deck, "RL"), (std::vector<int>{1, 1}));
}

// A straight cut from the top border to the bottom one at column x fills
// the right part when it is at most half the canvas, else the left part.
TEST(ArtDeck, AStraightCutFillsTheSmallerSide) {
    struct Case {
        unsigned column;
        unsigned firstFilled, endFilled;
        unsigned exposed;
    };
    for (const Case& c : {Case{25, 25, 50, 50}, Case{10, 0, 10, 20}, Case{40, 40, 50, 20}, Case{1, 0, 1, 2}}) {
        SCOPED_TRACE(c.column);
        Deck deck(50, nullptr, nullptr);
        const int sideways = int(c.column) - 25;
        if (sideways != 0) Walk(deck, std::string(sideways < 0 ? "L" : "R") + std::to_string(std::abs(sideways)));
        std::vector<int> results = Walk(deck, "D50");
        ASSERT_EQ(results.size(), 50u);
        EXPECT_EQ(results.back(), 3);
        results.pop_back();
        for (int r : results) EXPECT_EQ(r, 2);
        EXPECT_FALSE(deck.IsDrawing());
        for (unsigned x = 0; x < 50; ++x)
            EXPECT_EQ(FilledInColumn(deck, x), x >= c.firstFilled && x < c.endFilled ? 50u : 0u) << x;
        EXPECT_EQ(deck.m_uCoveredCells, 2500u - 50u * (c.endFilled - c.firstFilled));
        EXPECT_EQ(deck.GetExposedArea(), c.exposed);
        // The cut is an edge now, no longer a new one.
        EXPECT_EQ(deck.GetCell(c.column, 20) & (EDGE_LEFT | NEW_EDGE_LEFT), EDGE_LEFT);
        EXPECT_FALSE(deck.IsPositionFilled(deck.GetRandomUnfilledPos()));
    }
}

TEST(ArtDeck, FilledCanvasRefusesACutButItsEdgesStillCarryThePencil) {
    Deck deck(50, nullptr, nullptr);
    Walk(deck, "D50");  // the right half
    EXPECT_EQ(Last(deck, "U50"), 1);
    EXPECT_EQ(Last(deck, "R5"), 1);
    EXPECT_EQ(deck.MovePlayer(AXIS_DOWN), 0);
    EXPECT_FALSE(deck.IsDrawing());
}

TEST(ArtDeck, RunningIntoItsOwnLineKillsAndTheLineCanBeRemoved) {
    Deck deck(50, nullptr, nullptr);
    EXPECT_EQ(Last(deck, "D5R3U2L3"), 4);
    EXPECT_FALSE(deck.IsDrawing());
    EXPECT_EQ(deck.m_uCoveredCells, 2500u);
    deck.RemoveNewEdge();
    deck.ResetPlayerPosition();
    Deck fresh(50, nullptr, nullptr);
    for (unsigned y = 0; y < 50; ++y)
        for (unsigned x = 0; x < 50; ++x) ASSERT_EQ(deck.GetCell(x, y), fresh.GetCell(x, y)) << x << "," << y;
    EXPECT_EQ(deck.GetPlayerPosition(), fresh.GetPlayerPosition());
}

TEST(ArtDeck, ComingBackToTheStartCornerCapturesTheLoop) {
    Deck deck(50, nullptr, nullptr);
    Walk(deck, "D50");           // the right half
    Walk(deck, "U50L15D10R15");  // the rectangle 10..25 × 0..10
    EXPECT_EQ(deck.m_uCoveredCells, 1250u - 150u);
    // From the bend at (10, 10) of the L-shaped rest: round one cell back
    // to the start corner.
    Walk(deck, "L15");
    ASSERT_EQ(deck.GetPlayerPosition(), CVector2D(0.2f, 0.2f));
    EXPECT_EQ(Walk(deck, "LDRU"), (std::vector<int>{2, 2, 2, 3}));
    EXPECT_TRUE(deck.GetCell(9, 10) & CELL_FILLED);
    EXPECT_EQ(deck.m_uCoveredCells, 1100u - 1u);
}

TEST(ArtDeck, CollisionsReportTheFirstSideCrossed) {
    Deck deck(10, nullptr, nullptr);
    CVector2D hit;
    bool horizontal = true, onNew = true;
    // Inside one empty cell.
    EXPECT_FALSE(deck.CheckCollision({0.52f, 0.52f}, {0.05f, 0.05f}, hit, horizontal, onNew));
    // Across the top-left cell's top side and then its left side: the left
    // side is reported, first in the order, though not the nearest.
    uint32_t side = 0;
    ASSERT_TRUE(deck.CheckCellEdgeCollision({0.03f, -0.02f}, {-0.06f, 0.06f}, 0, 0, side, hit));
    EXPECT_EQ(side, uint32_t(EDGE_LEFT));
    EXPECT_NEAR(hit.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.01f, 1e-5f);
    // A long move down off the deck hits the bottom border, horizontal.
    ASSERT_TRUE(deck.CheckCollision({0.55f, 0.5f}, {0.0f, 0.8f}, hit, horizontal, onNew));
    EXPECT_TRUE(horizontal);
    EXPECT_FALSE(onNew);
    EXPECT_NEAR(hit.y, 1.0f, 1e-5f);
    // Into the pencil's line, which is new.
    Walk(deck, "D5");
    ASSERT_TRUE(deck.CheckCollision({0.45f, 0.25f}, {0.1f, 0.0f}, hit, horizontal, onNew));
    EXPECT_FALSE(horizontal);
    EXPECT_TRUE(onNew);
    EXPECT_NEAR(hit.x, 0.5f, 1e-5f);
}

TEST(ArtDeck, SpawnCornersAvoidThePencilsQuadrant) {
    Deck deck(50, nullptr, nullptr);
    struct Case {
        std::string path;
        unsigned column, row;  // the corner never chosen
    };
    for (const Case& c : {Case{"", 0, 0}, Case{"R25", 50, 0}, Case{"R25D50", 50, 50}, Case{"L25D50", 0, 50}}) {
        deck.Reset();
        Walk(deck, c.path);
        std::srand(7);
        for (int i = 0; i < 64; ++i) {
            unsigned x = 0, y = 0;
            deck.GetRandomEdgePosition(x, y);
            EXPECT_FALSE(x == c.column && y == c.row) << c.path;
            EXPECT_TRUE((x == 0 || x == 50) && (y == 0 || y == 50));
        }
    }
}

TEST(ArtDeck, ARefusedResolutionTakesTheDefaultAndPositionsAreClamped) {
    Deck zero(0, nullptr, nullptr);
    EXPECT_EQ(zero.Resolution(), Deck::kDefaultResolution);
    EXPECT_FALSE(Deck::IsResolutionAccepted(0));
    EXPECT_TRUE(Deck::IsResolutionAccepted(1));

    Deck deck(4, nullptr, nullptr);
    Walk(deck, "D4");  // the right half: columns 2 and 3
    EXPECT_EQ(deck.IsPositionFilled({2.0f, -1.0f}), 1);
    EXPECT_EQ(deck.IsPositionFilled({-3.0f, 0.5f}), 0);
    unsigned x = 9, y = 9;
    deck.MapRealPosition({1.7f, -0.2f}, x, y);
    EXPECT_EQ(x, 4u);
    EXPECT_EQ(y, 0u);
    deck.MapRealPosition({0.374f, 0.376f}, x, y);
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 2u);
    EXPECT_EQ(deck.GetCell(7, 0), 0u);
}

TEST(ArtDeck, TheTwoPlayerCanvasBlocksTheDrawingOpponentsCornerAndOwnsCaptures) {
    Deck deck(10, nullptr, nullptr, 2);
    EXPECT_EQ(deck.GetPlayerPosition(0), CVector2D(0.0f, 0.0f));
    EXPECT_EQ(deck.GetPlayerPosition(1), CVector2D(1.0f, 1.0f));
    Walk(deck, "R5D3", 0);  // player 0 draws down from (5, 0) to (5, 3)
    ASSERT_TRUE(deck.IsDrawing(0));
    // Player 1 up the right border and in along row 3 to (6, 3).
    EXPECT_EQ(Last(deck, "U7L4", 1), 2);
    EXPECT_TRUE(deck.GetCell(7, 3) & NewEdgeOfPlayerTop(1));
    // Not onto the drawing opponent's corner.
    EXPECT_EQ(deck.MovePlayer(AXIS_LEFT, 1), 0);
    EXPECT_EQ(deck.GetPlayerPosition(1), CVector2D(0.6f, 0.3f));

    // Player 0 finishes the cut: the right half is 50 cells, filled past
    // player 1's line, which stays new.
    EXPECT_EQ(Last(deck, "D7", 0), 3);
    EXPECT_EQ(deck.GetPencil(0).ownedCells, 50u);
    EXPECT_EQ(deck.GetPercentageCellsOwned(0), 50u);
    EXPECT_EQ(deck.GetPercentageCellsOwned(1), 0u);
    EXPECT_EQ(deck.m_uLastCapturer, 0u);
    EXPECT_EQ(deck.GetCell(7, 2) & (CELL_FILLED | CELL_OWNER_1), uint32_t(CELL_FILLED | CELL_OWNER_1));
    EXPECT_EQ(deck.GetCell(7, 6) & (CELL_FILLED | CELL_OWNER_1), uint32_t(CELL_FILLED | CELL_OWNER_1));
    EXPECT_TRUE(deck.GetCell(7, 3) & NEW_EDGE_TOP);
    EXPECT_FALSE(deck.GetCell(5, 5) & NEW_EDGE_LEFT);
    // Player 1's line goes when it is removed; player 0's edges stay.
    deck.RemoveNewEdge(1);
    EXPECT_FALSE(deck.GetCell(7, 3) & (EDGE_TOP | NEW_EDGE_TOP));
    EXPECT_TRUE(deck.GetCell(5, 5) & EDGE_LEFT);
}

TEST(ArtDeck, NoPencilStepsOntoABendOfTheDrawingOpponentsLine) {
    Deck deck(10, nullptr, nullptr, 2);
    // Player 1 in from the right border along row 3 to (7, 3), then down.
    Walk(deck, "U7L3D2", 1);
    ASSERT_TRUE(deck.IsDrawing(1));
    // Player 0 down column 7 from the top: the bend at (7, 3) is refused.
    EXPECT_EQ(Walk(deck, "R7D3", 0), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2, 0}));
    EXPECT_EQ(deck.GetPlayerPosition(0), CVector2D(0.7f, 0.2f));
    // Once player 1 stops drawing the corner is open again.
    deck.RemoveNewEdge(1);
    EXPECT_EQ(deck.MovePlayer(AXIS_DOWN, 0), 2);
}

// Far past what the start-up work buffer would have held for the fill.
TEST(ArtDeck, ALargeCanvasFillsInAScratchOfItsOwn) {
    Deck deck(200, nullptr, nullptr);
    EXPECT_EQ(Last(deck, "D200"), 3);
    EXPECT_EQ(deck.m_uCoveredCells, 20000u);
    EXPECT_EQ(FilledInColumn(deck, 150), 200u);
}

TEST(ArtDeck, TwoPlayerRespawnsLandOnTheBorder) {
    Deck deck(10, nullptr, nullptr, 2);
    for (int i = 0; i < 32; ++i) {
        deck.ResetPlayerPosition(1, false);
        const CVector2D at = deck.GetPlayerPosition(1);
        EXPECT_TRUE(at.x == 0.0f || at.x == 1.0f || at.y == 0.0f || at.y == 1.0f) << at.x << "," << at.y;
        EXPECT_EQ(deck.GetPencil(1).lastDirection, AXIS_NONE);
    }
}

}  // namespace
