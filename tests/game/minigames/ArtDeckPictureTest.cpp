// The art canvas drawn through the software GPU: a capture shows the
// coloured picture over the grey one with the cut as an edge line, the
// pencil's unfinished line in its own colour; on the two-player canvas each
// pencil's area in its owner's colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtDeck.h"
#include "support/RenderTestSupport.h"

namespace {

using namespace art;

class ArtDeckPicture : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
    }
    static void Show(Deck& deck) {
        deck.m_BackgroundColour.alpha = 255;
        deck.SetEdgeAlpha(255);
    }
    static void Move(Deck& deck, AxisMoveDirection d, int count, unsigned short p = 0) {
        for (int i = 0; i < count; ++i) deck.MovePlayer(d, p);
    }
    std::unique_ptr<CTexture> grey = rendertest::MakeTexture(8, 8, 0x606060FF);
    std::unique_ptr<CTexture> red = rendertest::MakeTexture(8, 8, 0xF03020FF);
    std::unique_ptr<CTexture> white = rendertest::MakeTexture(8, 8, 0xFFFFFFFF);
};

struct Probe {
    const char* what;
    int x, y;
    bool (*looks)(const GXColor&);
};

void Check(const Probe* probes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const GXColor c = rendertest::EfbPixel(probes[i].x, probes[i].y);
        EXPECT_TRUE(probes[i].looks(c)) << probes[i].what << ": " << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
}

bool Grey(const GXColor& c) { return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20 && c.r > 20; }
bool Red(const GXColor& c) { return c.r > c.g + 80 && c.r > c.b + 80; }
bool Blue(const GXColor& c) { return c.b > c.r + 80; }
bool Orange(const GXColor& c) { return c.r > c.b + 80 && c.g > c.b + 40; }
bool Yellow(const GXColor& c) { return c.r > c.b + 60 && c.g > c.b + 60; }
bool Black(const GXColor& c) { return c.r < 20 && c.g < 20 && c.b < 20; }

TEST_F(ArtDeckPicture, ACaptureRevealsTheColouredPicture) {
    Deck deck(10, grey.get(), red.get());
    Show(deck);
    Move(deck, AXIS_DOWN, 10);  // the right half
    Move(deck, AXIS_UP, 10);
    Move(deck, AXIS_LEFT, 2);
    Move(deck, AXIS_DOWN, 4);  // an unfinished line at column 3
    deck.Render();
    rendertest::DumpEfbPicture("art-deck-capture");
    // The deck spans 70 … 570 across and 65 … 395 down; a cell is 50 × 33.
    const Probe probes[] = {
        {"outside the deck", 20, 240, Black},
        {"the grey canvas", 150, 300, Grey},
        {"the captured half", 450, 230, Red},
        {"the cut, an edge", 320, 230, Blue},
        {"the unfinished line", 220, 100, Orange},
        {"below the line's end", 220, 300, Grey},
    };
    Check(probes, std::size(probes));
}

TEST_F(ArtDeckPicture, EachPencilsAreaInItsOwnersColour) {
    Deck deck(10, grey.get(), white.get(), 2);
    Show(deck);
    Move(deck, AXIS_RIGHT, 5, 0);
    Move(deck, AXIS_DOWN, 10, 0);  // player 0: the right half
    // Player 1 from (10, 10) along the bottom and up the left border, then
    // across to the cut: the bottom-left quarter.
    Move(deck, AXIS_LEFT, 10, 1);
    Move(deck, AXIS_UP, 5, 1);
    Move(deck, AXIS_RIGHT, 5, 1);
    ASSERT_EQ(deck.GetPercentageCellsOwned(1), 25u);
    deck.Render();
    rendertest::DumpEfbPicture("art-deck-owners");
    // The deck spans 30 … 610 across and 50 … 410 down.
    const Probe probes[] = {
        {"player 0's half", 460, 150, Yellow},
        {"player 1's quarter", 170, 320, Blue},
        {"the canvas left", 170, 140, Grey},
    };
    Check(probes, std::size(probes));
}

}  // namespace
