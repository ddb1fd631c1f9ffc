#pragma once
// The pieces the perch's, the pig's, the pigeon's, the rat's and the
// turtle's stage set-ups and checks are made of: each animal's unit says in
// its own words what a stage lays out, and these fill the player's stage
// record the same way for all of them (player 2's offset, the aspect
// scaling, the cleared marks).
#include <cstdint>

#include "game/minigames/classes/ClassBiology.h"

namespace biokit {

// A body item: its texture slot and its placement.
struct Place {
    int slot = 0;
    float x = 0.0f, y = 0.0f, scale = 1.0f;
};
struct Point {
    float x = 0.0f, y = 0.0f;
};

// The body items in drawing order, all shown, then the ones whose bit is set
// in hidden are hidden again.
void ItemList(ClassBiology& game, int player, int picture, const Place* items, int count, uint32_t hidden = 0);
template <int N>
void Items(ClassBiology& game, int player, int picture, const Place (&items)[N], uint32_t hidden = 0) {
    ItemList(game, player, picture, items, N, hidden);
}
// New pins (their marks cleared), or the count of pins already placed that
// show again (0 hides them).
void Pins(ClassBiology& game, int player, const Point* points, int count);
void ShowPins(ClassBiology& game, int player, int count);
// One organ to find with the magnifying glass; the point is not scaled.
void Identify(ClassBiology& game, int player, Point point);
// The stage's guide trace from the animal's trace table, with the time bonus
// at bonus in the two-player game.
void Cut(ClassBiology& game, int player, int animal, Point bonus = {});
// The one-player close-up whose loop is an outline placed round the zoomed
// organ (item 0), following its placement.
void CutRoundItem(ClassBiology& game, int player, int animal);
// Carry item to the dish, which shows the texture slot at dishScale; the
// dish is called in.
void Carry(ClassBiology& game, int player, int item, int dishSlot, Point grab, float dishScale);
// The two skin flaps, each a two-pull flap of four items (closed, pinched,
// pulled, open) starting at firstItem for the right flap and the next item
// for the left one, interleaved right and left; the right one is pulled to
// the left.
void Flaps(ClassBiology& game, int player, Point rightGrab, Point leftGrab, int firstItem);
void DishOut(ClassBiology& game, int player);
void ToolDown(ClassBiology& game, int player);

// The organ stages, on the opened body (picture 1) whose items still in are
// listed with the next organ last, on top.
// Find it with the magnifying glass; after a removal the dish goes out and
// the tool is put down.
void FindLast(ClassBiology& game, int player, const Place* inside, int count, bool dishOut, bool toolDown);
// Its close-up: the organ alone on picture 2 with the stage's loop round it
// (an outline placed on it when outline is set); pins shows that many placed
// pins (-1 leaves them).
void CloseUp(ClassBiology& game, int player, const Place& organ, int animal, Point bonus, int pins,
             bool outline = false);
// Carry it to the dish at its own scale, from grab when given.
void LiftLast(ClassBiology& game, int player, const Place* inside, int count, int pins, const Point* grab = nullptr);

// A stage's check: the operation it wants and what its success does.
enum Success : uint8_t {
    kNone = 0,
    kClearPins = 1,  // the pins placed disappear
    kGrossOut = 2,
    kDishSwap = 4,
    kIdentifySound = 8,
    kLast = 16,  // the dissection is done
};
struct Check {
    int8_t operation = ClassBiology::kOpNone;
    uint8_t success = kNone;
};
// Runs the check of the player's stage from a table indexed by stage
// (stages before firstStage, or past the table, do nothing) and moves on.
void RunCheck(ClassBiology& game, int player, const Check* checks, int count, int firstStage);
template <int N>
void RunCheck(ClassBiology& game, int player, const Check (&checks)[N], int firstStage) {
    RunCheck(game, player, checks, N, firstStage);
}

// The x offset of a player's half of the two-player screen.
float Offset(const ClassBiology& game, int player);

}  // namespace biokit
