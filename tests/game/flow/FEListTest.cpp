// The menu lists: the plain list's wrap-around and shown window, and the
// scrolling list's glide to keep the selection in its band, its scrolling
// and its empty cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/frontend/FEList.h"

namespace {

// Every row plays its moves on a new list, then checks the selection, the first shown item and
// both arrows. With 5 items and 3 shown, three steps forward select item 3, which lies past the
// window 0 to 2, so the window becomes 1 to 3 and items are hidden at both ends.
TEST(FEPlainList, MovesWrapAndShiftTheShownWindow) {
    struct Case {
        int count, shown;
        // An empty list of moves checks the state straight after filling.
        std::vector<const char*> moves;  // "next" or "prev"
        int selected, firstShown;
        bool earlierArrow, laterArrow;
    };
    // One step back from item 0 wraps to item 4 and the window jumps to 2 to 4, leaving only the
    // earlier arrow. Stepping forward again wraps both back to 0. With no items, moves leave
    // everything at 0.
    const Case cases[] = {
        {3, 3, {}, 0, 0, false, false},
        {3, 3, {"next", "next", "next"}, 0, 0, false, false},
        {5, 3, {"next", "next"}, 2, 0, false, true},
        {5, 3, {"next", "next", "next"}, 3, 1, true, true},
        {5, 3, {"prev"}, 4, 2, true, false},
        {5, 3, {"prev", "next"}, 0, 0, false, true},
        {0, 3, {"next", "prev"}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        FESelectionListWindowT<5> list;
        list.m_orientation = FESelectionListWindow::kVertical;
        list.m_shown = static_cast<int8_t>(c.shown);
        list.Initialise();
        // Values start at 100, so none equals the 0 that GetItem gives for an index without an
        // item.
        for (int i = 0; i < c.count; ++i) list.AddItem(static_cast<uint32_t>(100 + i));
        // Any word other than "next" steps back.
        for (const char* m : c.moves) (std::string(m) == "next") ? list.NextItem() : list.PreviousItem();
        SCOPED_TRACE(::testing::Message() << c.count << " items, " << c.moves.size() << " moves");
        EXPECT_EQ(list.GetSelectedItemIndex(), c.selected);
        EXPECT_EQ(list.FirstShown(), c.firstShown);
        EXPECT_EQ(list.ShowsEarlierArrow(), c.earlierArrow);
        EXPECT_EQ(list.ShowsLaterArrow(), c.laterArrow);
    }
    // More than the capacity is dropped.
    FESelectionListWindowT<2> small;
    small.Initialise();
    // Of 1 to 4 only the first two find room, so index 2 reads as 0.
    for (uint32_t h = 1; h <= 4; ++h) small.AddItem(h);
    EXPECT_EQ(small.Count(), 2);
    EXPECT_EQ(small.GetItem(2), 0u);
}

// An item of a fixed height.
class FixedItem : public FEScrollingSelectionListWindow::CItem {
public:
    explicit FixedItem(float h = 40.0f, bool selectable = true) : CItem(selectable), height(h) {}
    // The rectangle ignores the position passed in. With the default height, item i stands at 100
    // + 40 * i in the fixture's window while the offset is 0.
    void GetDimensions(CRect& rect, float, float) const override { rect = CRect(0.0f, 0.0f, 10.0f, height); }
    void Draw(float, float, float, float, bool) const override {}
    float height;
};

class ScrollingList : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        list.m_y = 100.0f;
        list.m_height = 200.0f;
        // The window runs from 100 to 300, and 0.2 of its 200 height keeps 40 clear at either end.
        list.m_scrollThreshold = 0.2f;  // the band is 140 to 260
        list.Initialise();
    }
    void TearDown() override { CTimer::m_snTimeInMillisecondsPauseMode = 0; }
    void Fill(int n) {
        // The vector gets its full size before the first AddItem, so no item moves in memory while
        // the list is being filled.
        items.assign(n, FixedItem());
        for (FixedItem& i : items) list.AddItem(i);
    }
    // Time passes and the offset steps as the draw would step it.
    void Step(uint32_t ms) {
        // The clock moves first, so that the update sees these milliseconds as passed.
        CTimer::m_snTimeInMillisecondsPauseMode += ms;
        list.UpdateCurrentWindowOffset();
    }
    FEScrollingSelectionListWindowT<11> list;
    std::vector<FixedItem> items;
};

TEST_F(ScrollingList, SelectingPastTheBandGlidesOverTwoHundredMilliseconds) {
    Fill(10);  // 400 high in a 200 window
    list.Draw(0.0f, 0.0f);  // the glide clock counts from the last draw
    EXPECT_EQ(list.GetSelectedItemIndex(), 0);
    list.SelectNextItem();
    list.SelectNextItem();
    EXPECT_FALSE(list.Gliding()) << "item 2 (180 to 220) lies inside the band";
    list.SelectNextItem();  // item 3: 220 to 260, the band's foot
    EXPECT_FALSE(list.Gliding());
    list.SelectNextItem();  // item 4: 260 to 300
    ASSERT_TRUE(list.Gliding());
    // Item 4 ends at 300 and the band at 260, so the list has to rise by 40.
    EXPECT_FLOAT_EQ(list.GlideTarget(), -40.0f);
    Step(100);
    EXPECT_NEAR(list.Offset(), -40.0f * (1.0f - 0.25f), 1e-3f) << "ease-out: three quarters at half time";
    // 220 ms have now passed, more than the glide's 200, and the offset must land on the target
    // without overshooting.
    Step(120);
    EXPECT_FALSE(list.Gliding());
    EXPECT_FLOAT_EQ(list.Offset(), -40.0f);
    // Wrapping to the first item glides back to the top.
    for (int i = 0; i < 6; ++i) list.SelectNextItem();
    // Six steps from item 4 make 10, which wraps to 0 in a list of ten.
    EXPECT_EQ(list.GetSelectedItemIndex(), 0);
    // Item 0 lies above the band at 100 to 140, but the offset does not go above 0 to bring it in.
    EXPECT_FLOAT_EQ(list.GlideTarget(), 0.0f);
}

// Bringing the last item's foot from 500 to the band's 260 would take -240. The limit of 400 - 200
// holds the target at -200, which leaves the item at 260 to 300, below the band but inside the
// window.
TEST_F(ScrollingList, TheTargetStopsAtTheListsEnd) {
    Fill(10);
    list.SelectPreviousItem();  // the last item: 460 to 500 at offset 0
    EXPECT_EQ(list.GetSelectedItemIndex(), 9);
    EXPECT_FLOAT_EQ(list.GlideTarget(), -200.0f) << "list height - window height, not further";
}

TEST_F(ScrollingList, UnselectableItemsAreSkippedAndAnEmptyChoiceMovesNothing) {
    std::vector<FixedItem> mixed = {FixedItem(40.0f, false), FixedItem(), FixedItem(40.0f, false), FixedItem()};
    for (FixedItem& i : mixed) list.AddItem(i);
    // Item 0 cannot be selected, so the first selection falls on item 1.
    EXPECT_EQ(list.GetSelectedItemIndex(), 1);
    EXPECT_EQ(list.SelectNextItem(), 3);
    // The search wraps from item 3 and passes over item 0 again.
    EXPECT_EQ(list.SelectNextItem(), 1);

    FEScrollingSelectionListWindowT<4> none;
    none.Initialise();
    std::vector<FixedItem> dead(3, FixedItem(40.0f, false));
    for (FixedItem& i : dead) none.AddItem(i);
    // With nothing selectable the selection is -1, and a step in either direction must end its
    // search and return -1 too.
    EXPECT_EQ(none.GetSelectedItemIndex(), -1);
    EXPECT_EQ(none.SelectNextItem(), -1);
    EXPECT_EQ(none.SelectPreviousItem(), -1);
    EXPECT_FALSE(none.Gliding());
}

TEST_F(ScrollingList, ScrollingMovesOnlyAListTallerThanItsWindow) {
    Fill(3);  // 120 high in a 200 window
    list.Draw(0.0f, 0.0f);
    Step(50);
    EXPECT_FALSE(list.ScrollWindowDown());
    Step(50);
    EXPECT_FLOAT_EQ(list.Offset(), 0.0f);
    EXPECT_FALSE(list.DrewUpArrow());
    EXPECT_FALSE(list.DrewDownArrow());

    items.clear();
    // The list is emptied before it is filled again, otherwise the ten items would join the three
    // already added.
    list.Initialise();
    Fill(10);
    list.Draw(0.0f, 0.0f);
    // Twenty frames of 20 ms hold the scroll for 400 ms. The checks leave the speed open and only
    // bound the offset.
    for (int i = 0; i < 20; ++i) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        list.ScrollWindowDown();
        list.UpdateCurrentWindowOffset();
    }
    EXPECT_LT(list.Offset(), -1.0f) << "held scrolling moves the list up";
    EXPECT_GE(list.Offset(), -200.0f);
    // Ten times as many frames as on the way down, so the top is reached well before the loop ends
    // and the remaining calls must leave the offset at 0.
    for (int i = 0; i < 200; ++i) {
        CTimer::m_snTimeInMillisecondsPauseMode += 20;
        list.ScrollWindowUp();
        list.UpdateCurrentWindowOffset();
    }
    EXPECT_FLOAT_EQ(list.Offset(), 0.0f) << "and stops at the top";
    EXPECT_FALSE(list.ScrollWindowUp());
}

}  // namespace
