/*
 * Fills a player's stage record from placements passed in by the caller, and runs table-driven
 * stage checks. The small functions each write one part of the record (items, pins, identify
 * point, trace, tweeze targets, dish, tool), while FindLast, CloseUp and LiftLast combine them
 * into the three stages of an organ. Items go in before anything that refers to them by index or
 * position. RunCheck closes the loop: when the player's operation passes the game's test it
 * applies the table's effects, then moves the stage on and calls SetupStage, or finishes the
 * dissection.
 */
#include "game/minigames/classes/BioStageKit.h"

#include "engine/render/Sprite2d.h"
#include "formats/DissectionAnimalTraces.h"

namespace biokit {

namespace {

ClassBiology::Player& Record(ClassBiology& game, int player) { return game.m_players[player]; }

// The offset is in table units, hence added before scaling; the y factor serves both axes.
CVector2D Scaled(Point p, float offset) {
    return CVector2D((p.x + offset) * CSprite2d::s_gPAR_y, p.y * CSprite2d::s_gPAR_y);
}

// The trace row of the player's stage for this game type.
const formats::dissection::TraceRow* StageTrace(const ClassBiology& game, int player, int animal) {
    // Looked up by the stage in the record, so that must already be the stage being set up.
    // Callers have to handle a null row.
    return formats::dissection::FindAnimalTrace(animal, game.TwoPlayers() ? 1 : 0, game.m_players[player].stage);
}

}  // namespace

float Offset(const ClassBiology& game, int player) { return player == 1 ? game.m_twoPlayerOffset : 0.0f; }

// Overwrites the list from item 0 and cuts it at kBodyItems. Positions and scales are stored
// already scaled, so no InitBodyItems call follows as it does in the scheme's set-up.
void ItemList(ClassBiology& game, int player, int picture, const Place* items, int count, uint32_t hidden) {
    ClassBiology::Player& p = Record(game, player);
    if (count > ClassBiology::kBodyItems) count = ClassBiology::kBodyItems;
    p.bodyPicture = picture;
    p.itemCount = count;
    // Placed and shown in one pass, as InitBodyItems places and shows them.
    const float shift = Offset(game, player), par = CSprite2d::s_gPAR_y;
    ClassBiology::BodyItem* out = p.items;
    for (int i = 0; i < count; ++i) {
        out[i].texture = items[i].slot;
        out[i].pos = CVector2D((items[i].x + shift) * par, items[i].y * par);
        out[i].scale = items[i].scale * par;
        // Bit i belongs to item i: hidden = 4 hides item 2 alone.
        out[i].visible = ((hidden >> i) & 1u) != 0 ? 0 : 1;
    }
}

void Pins(ClassBiology& game, int player, const Point* points, int count) {
    ClassBiology::Player& p = Record(game, player);
    if (count > ClassBiology::kPins) count = ClassBiology::kPins;
    p.pinCount = count;
    for (int i = 0; i < count; ++i) {
        p.pinPoints[i] = Scaled(points[i], Offset(game, player));
        p.pinned[i] = 0;
    }
}

// Changes the count and nothing else, so points and marks from an earlier Pins call reappear as
// they were.
void ShowPins(ClassBiology& game, int player, int count) { Record(game, player).pinCount = count; }

void Identify(ClassBiology& game, int player, Point point) {
    ClassBiology::Player& p = Record(game, player);
    p.identifyCount = 1;
    p.identifyPoints[0] = CVector2D(point.x + Offset(game, player), point.y);
    p.identified[0] = 0;
}

void Cut(ClassBiology& game, int player, int animal, Point bonus) {
    ClassBiology::Player& p = Record(game, player);
    const formats::dissection::TraceRow* row = StageTrace(game, player, animal);
    // Without a row the previous trace is left untouched.
    if (row == nullptr) return;
    const formats::OutlinePoint* nodes = formats::dissection::CachedAnimalTraceNodes(*row);
    p.traceCount = 1;
    ClassBiology::Trace& trace = p.traces[0];
    trace.closed = row->closed;
    trace.anchorItem = 0;
    trace.nodeCount = row->count;
    // Copied and placed in one pass, as the tracing set-up would place them.
    const float offset = game.TwoPlayers() ? game.m_twoPlayerOffset : 0.0f;
    // Only player 1 is shifted. With an offset of 200 and a factor of 1.5, that player's node
    // (-100, 40) lands at (150, 60), while player 0's lands at (-150, 60).
    const float shift = player == 1 ? offset : 0.0f, par = CSprite2d::s_gPAR_y;
    CVector2D* out = trace.nodes;
    for (int i = 0; i < row->count; ++i) out[i] = CVector2D((nodes[i].x + shift) * par, nodes[i].y * par);
    // The nodes are already in their final place, so the flags are cleared here instead of calling
    // SetupTracingFlags, which takes an offset.
    game.ClearTracingFlags(player);
    if (game.TwoPlayers()) game.SetupTraceTimeBonus(player, bonus.x, bonus.y, offset);
}

void CutRoundItem(ClassBiology& game, int player, int animal) {
    ClassBiology::Player& p = Record(game, player);
    const formats::dissection::TraceRow* row = StageTrace(game, player, animal);
    // The loop is centred on item 0, so the item list has to be laid out before this call.
    if (row == nullptr || p.itemCount < 1) return;
    const formats::OutlinePoint* outline = formats::dissection::CachedAnimalTraceNodes(*row);
    p.traceCount = 1;
    ClassBiology::Trace& trace = p.traces[0];
    // Replaces the whole record, so no nodes or marks of an earlier trace carry over.
    trace = ClassBiology::Trace{};
    trace.closed = row->closed;
    trace.anchorItem = 0;
    trace.nodeCount = row->count;
    const CVector2D centre = p.items[trace.anchorItem].pos;
    for (int i = 0; i < row->count; ++i) {
        // Each axis has its own factor here, unlike in Cut. The node is then scaled and moved, in
        // that order, as the centre is already a scaled position: with both factors 1, an
        // outlineScale of 2 and a centre of (300, 200), (10, -20) becomes (320, 160).
        CVector2D node(outline[i].x * CSprite2d::s_gPAR_x, outline[i].y * CSprite2d::s_gPAR_y);
        node *= row->outlineScale;
        node += centre;
        trace.nodes[i] = node;
    }
}

// The item is an index into the list laid out for this stage, whereas dishSlot is a texture slot.
// Clearing done, held and dishFull lets the same target record serve one organ after another.
void Carry(ClassBiology& game, int player, int item, int dishSlot, Point grab, float dishScale) {
    ClassBiology::Player& p = Record(game, player);
    p.tweezeCount = 1;
    ClassBiology::TweezeTarget& target = p.tweezes[0];
    target.point = Scaled(grab, Offset(game, player));
    target.direction = ClassBiology::kCarry;
    target.dishTexture = dishSlot;
    target.itemCount = 1;
    target.items[0] = item;
    target.done = 0;
    target.held = 0;
    target.flapState = 0;
    p.dishIn = 1;
    p.dishFull = 0;
    p.dishScale = dishScale;
}

void Flaps(ClassBiology& game, int player, Point rightGrab, Point leftGrab, int firstItem) {
    ClassBiology::Player& p = Record(game, player);
    p.tweezeCount = 2;
    for (int side = 0; side < 2; ++side) {
        ClassBiology::TweezeTarget& target = p.tweezes[side];
        target.point = Scaled(side == 0 ? rightGrab : leftGrab, Offset(game, player));
        target.direction = side == 0 ? ClassBiology::kLeft : ClassBiology::kRight;
        target.itemCount = 4;
        // With firstItem 3 the right flap takes 3, 5, 7, 9 and the left one 4, 6, 8, 10.
        // Visibility isn't touched here: to start with only the closed pair showing, the caller's
        // ItemList needs hidden bits 5 to 10, which is 0x7E0.
        for (int k = 0; k < 4; ++k) target.items[k] = firstItem + side + 2 * k;
        target.done = 0;
        target.held = 0;
        target.flapState = 0;
    }
}

void DishOut(ClassBiology& game, int player) { Record(game, player).dishIn = 0; }

// With the operation at kOpNone, RunCheck returns early until the player takes up the one its
// table asks for.
void ToolDown(ClassBiology& game, int player) {
    ClassBiology::Player& p = Record(game, player);
    p.tool = ClassBiology::kToolHand;
    p.operation = ClassBiology::kOpNone;
}

// The count must be at least 1 and no more than kBodyItems, since the target is read from the last
// entry and has to be among the items laid out.
void FindLast(ClassBiology& game, int player, const Place* inside, int count, bool dishOut, bool toolDown) {
    ItemList(game, player, 1, inside, count);
    Identify(game, player, {inside[count - 1].x, inside[count - 1].y});
    if (dishOut) DishOut(game, player);
    if (toolDown) ToolDown(game, player);
}

void CloseUp(ClassBiology& game, int player, const Place& organ, int animal, Point bonus, int pins, bool outline) {
    // Comes first because CutRoundItem reads the position of item 0. The bonus is used only on the
    // Cut path.
    ItemList(game, player, 2, &organ, 1);
    if (outline)
        CutRoundItem(game, player, animal);
    else
        Cut(game, player, animal, bonus);
    if (pins >= 0) ShowPins(game, player, pins);
}

void LiftLast(ClassBiology& game, int player, const Place* inside, int count, int pins, const Point* grab) {
    ItemList(game, player, 1, inside, count);
    const Place& organ = inside[count - 1];
    // The last entry's index doubles as its item index, so the list must not have been cut short.
    // Without a grab point the organ is taken at its own placement.
    Carry(game, player, count - 1, organ.slot, grab != nullptr ? *grab : Point{organ.x, organ.y}, organ.scale);
    if (pins >= 0) ShowPins(game, player, pins);
}

void RunCheck(ClassBiology& game, int player, const Check* checks, int count, int firstStage) {
    ClassBiology::Player& p = Record(game, player);
    const int stage = p.stage;
    // The table is indexed by the absolute stage number, so entries below firstStage must still be
    // there to keep the later ones in step.
    if (stage < firstStage || stage >= count) return;
    const Check& check = checks[stage];
    // An entry left at kOpNone never passes, so its stage can't be completed from here.
    if (check.operation == ClassBiology::kOpNone || p.operation != check.operation) return;
    switch (check.operation) {
        case ClassBiology::kOpIdentify:
            if (!game.CheckIdentified(player)) return;
            if (check.success & kIdentifySound) game.PlayerSound(player, ClassBiology::kSndIdentify);
            break;
        case ClassBiology::kOpPin:
            if (!game.CheckPinned(player)) return;
            // Each of these bits counts only under its own operation: kClearPins for pinning,
            // kIdentifySound for identifying.
            if (check.success & kClearPins) p.pinCount = 0;
            break;
        case ClassBiology::kOpCut:
            if (!game.CheckTracing(player)) return;
            p.traceCount = 0;
            break;
        case ClassBiology::kOpTweeze:
            if (!game.CheckTweezing(player)) return;
            p.tweezeCount = 0;
            break;
        default:
            return;
    }
    // Bits combine, so a success of 6 sets both gross-out and dish swap. They are applied before
    // kLast is looked at and therefore also work on the final stage.
    if (check.success & kGrossOut) game.m_grossOut = 1;
    if (check.success & kDishSwap) p.dishSwap = 1;
    if (check.success & kLast) {
        game.FinishDissection(player);
        return;
    }
    // Stored before SetupStage so that the set-up works from the new number; StageTrace, for one,
    // reads it from the record.
    p.stage = stage + 1;
    game.SetupStage(player);
}

}  // namespace biokit
