/*
 * Lays out and checks the stages of a dissection described by an Animal table. StageOf turns the
 * player's stage number into a kind and an index; Setup uses them to fill the player's record with
 * items, pins, a trace or tweeze targets, and Check tests that record against the operation in
 * hand. On success Check advances the stage and calls the game's SetupStage, or finishes after the
 * last organ. Both choose the one- or two-player board by asking the game, so they agree on what a
 * number means. Besides the record, only a cache of walked guide nodes outlives a call.
 */
#include "game/minigames/classes/BioScheme.h"

#include <algorithm>
#include <vector>

#include "engine/render/Sprite2d.h"
#include "game/minigames/classes/ClassBiology.h"

namespace bioscheme {

namespace {

using BsPlayer = ClassBiology::Player;

// Stage numbers: 0 limb pins, then the lines, the flaps, the flap pins and
// three stages for each organ.
int BsFirstOrganStage(const Board& b) { return b.lineCount + 3; }

// One factor scales both axes. A player's offset is in table units, so it has to be added to x
// before this call.
CVector2D BsScaled(CVector2D p) { return CVector2D(p.x * CSprite2d::s_gPAR_y, p.y * CSprite2d::s_gPAR_y); }

// A guide's nodes are the same at every set-up of its stage (the schemes
// are fixed tables): each is walked once and copied after.
struct BsWalked {
    const void* guide;
    int count;
    formats::OutlinePoint nodes[formats::kMaxTraceNodes];
};

// The kept nodes are read in place: the set-up copies them once, into the
// trace.
template <class Walk>
const formats::OutlinePoint* BsNodes(const void* guide, int* count, Walk walk) {
    // A static in a template exists once per Walk type and each lambda has a type of its own, so
    // lines and organs keep separate lists. The search compares addresses, not contents: a guide
    // must stay where it is with its values unchanged. The returned pointer holds only until a
    // later walk grows the list.
    static std::vector<BsWalked> walked;
    auto it = std::find_if(walked.begin(), walked.end(), [guide](const BsWalked& w) { return w.guide == guide; });
    if (it == walked.end()) {
        BsWalked w{guide, 0, {}};
        w.count = walk(w.nodes);
        walked.push_back(w);
        it = walked.end() - 1;
    }
    *count = it->count;
    return it->nodes;
}

float BsOffset(const ClassBiology& game, int player) { return player == 1 ? game.m_twoPlayerOffset : 0.0f; }

void BsAddItem(BsPlayer& q, int texture, const Place& place) {
    // Items past the limit are dropped silently, so indices worked out from an item count hold
    // only while the whole list fits.
    if (q.itemCount >= ClassBiology::kBodyItems) return;
    ClassBiology::BodyItem& item = q.items[q.itemCount++];
    item.texture = texture;
    item.pos = CVector2D(place.x, place.y);
    item.scale = place.scale;
}

// The open flaps and the organs not lifted yet (those from organ `from` of
// the lifting order on), bottom first; returns the item of organ `from`.
int BsOpenBody(BsPlayer& q, const Animal& a, const Board& b, int from) {
    q.itemCount = 0;
    BsAddItem(q, a.flapTextures[6], b.flapOpen[0]);
    BsAddItem(q, a.flapTextures[7], b.flapOpen[1]);
    int itemOfFrom = -1;
    for (int d = 0; d < b.organCount; ++d) {
        const int organ = b.drawOrder[d];
        if (organ < from) continue;
        // The flaps take items 0 and 1, so with draw order {3, 2, 1, 0} and from = 1, organs 3, 2
        // and 1 become items 2, 3 and 4, and 4 is returned. The result stays -1 if drawOrder
        // doesn't name the organ, so it has to list each one.
        if (organ == from) itemOfFrom = q.itemCount;
        BsAddItem(q, b.organs[organ].texture, b.organs[organ].body);
    }
    return itemOfFrom;
}

void BsSetPins(ClassBiology& game, int player, int count, const CVector2D* points) {
    BsPlayer& q = game.m_players[player];
    q.pinCount = count;
    for (int i = 0; i < count; ++i) {
        q.pinPoints[i] = BsScaled(CVector2D(points[i].x + BsOffset(game, player), points[i].y));
        q.pinned[i] = 0;
    }
}

// Nodes go in unscaled and without the player's offset; SetupTracingFlags is given the offset and
// runs last, once nodes and count are in place. With a count of 0 nothing is read, so nodes may
// then be null.
void BsSetTrace(ClassBiology& game, int player, bool closed, const formats::OutlinePoint* nodes, int count) {
    BsPlayer& q = game.m_players[player];
    q.traceCount = 1;
    ClassBiology::Trace& t = q.traces[0];
    t.closed = closed ? 1 : 0;
    t.anchorItem = 0;
    t.nodeCount = count;
    for (int n = 0; n < count; ++n) t.nodes[n] = CVector2D(nodes[n].x, nodes[n].y);
    t.bonusTime = 0.0f;
    game.SetupTracingFlags(player, game.m_twoPlayerOffset);
}

void BsSetupStage(ClassBiology& game, const Animal& a, int player, Stage s) {
    const bool two = game.TwoPlayers();
    const Board& b = two ? a.two : a.one;
    BsPlayer& q = game.m_players[player];
    const float offset = BsOffset(game, player);
    switch (s.kind) {
        case kLimbPins:
            q.bodyPicture = 0;
            q.itemCount = 0;
            BsSetPins(game, player, 4, b.limbPins);
            break;
        case kLine: {
            q.bodyPicture = 1;
            q.itemCount = 0;
            // Added first so that it lies beneath both flaps; a negative underFlaps draws no organ
            // here.
            if (b.underFlaps >= 0) BsAddItem(q, b.organs[b.underFlaps].texture, b.organs[b.underFlaps].body);
            BsAddItem(q, a.flapTextures[0], b.flapClosed[0]);
            BsAddItem(q, a.flapTextures[1], b.flapClosed[1]);
            game.InitBodyItems(player);
            const formats::GuideLine& line = b.lines[s.index];
            int count = 0;
            const formats::OutlinePoint* nodes = BsNodes(&line, &count, [&line](formats::OutlinePoint* out) {
                return formats::GuideLineNodes(line, out, ClassBiology::kNodes);
            });
            BsSetTrace(game, player, false, nodes, count);
            // Has to follow BsSetTrace, which zeroes the trace's bonusTime.
            if (two) game.SetupTraceTimeBonus(player, b.lineBonus[s.index].x, b.lineBonus[s.index].y, game.m_twoPlayerOffset);
            break;
        }
        case kFlaps: {
            q.bodyPicture = 1;
            q.itemCount = 0;
            for (int d = 0; d < b.organCount; ++d) BsAddItem(q, b.organs[b.drawOrder[d]].texture, b.organs[b.drawOrder[d]].body);
            const int first = q.itemCount;
            // Right and left alternate. The pinched and pulled flaps (k 2 to 5) share the closed
            // placement, and only k 6 and 7 use the open one. All eight must fit after the organs,
            // because the steps below index them from first.
            for (int k = 0; k < 8; ++k) BsAddItem(q, a.flapTextures[k], k < 6 ? b.flapClosed[k % 2] : b.flapOpen[k % 2]);
            game.InitBodyItems(player);
            // Done after InitBodyItems, which shows the items, so that only the closed pair is
            // visible at the start.
            for (int k = 2; k < 8; ++k) q.items[first + k].visible = 0;
            q.tweezeCount = 2;
            for (int side = 0; side < 2; ++side) {
                ClassBiology::TweezeTarget& t = q.tweezes[side];
                t.point = BsScaled(CVector2D(b.flapGrab[side].x + offset, b.flapGrab[side].y));
                t.direction = side == 0 ? ClassBiology::kLeft : ClassBiology::kRight;
                t.itemCount = 4;
                // With four organs first is 4: the right flap gets items 4, 6, 8, 10 and the left
                // one 5, 7, 9, 11, each in the order closed, pinched, pulled, open.
                for (int k = 0; k < 4; ++k) t.items[k] = first + side + 2 * k;
                t.done = t.held = 0;
                t.flapState = 0;
            }
            break;
        }
        case kFlapPins:
            q.bodyPicture = 1;
            BsOpenBody(q, a, b, 0);
            game.InitBodyItems(player);
            BsSetPins(game, player, b.flapPinCount, b.flapPins);
            break;
        case kIdentify: {
            const Organ& organ = b.organs[s.index];
            q.bodyPicture = 1;
            BsOpenBody(q, a, b, s.index);
            game.InitBodyItems(player);
            q.identifyCount = 1;
            // Offset but not put through BsScaled, unlike the pin and tweeze points.
            q.identifyPoints[0] = CVector2D(organ.body.x + offset, organ.body.y);
            q.identified[0] = 0;
            // A later organ comes straight after a lift, which called the dish in and was done
            // with the tweeze operation. Both are reset, and Check then waits for kOpIdentify.
            if (s.index > 0) {
                q.dishIn = 0;
                q.tool = ClassBiology::kToolHand;
                q.operation = ClassBiology::kOpNone;
            }
            break;
        }
        case kOrganCut: {
            const Organ& organ = b.organs[s.index];
            q.bodyPicture = 2;
            q.itemCount = 0;
            BsAddItem(q, organ.texture, organ.closeUp);
            game.InitBodyItems(player);
            // Hides the flap pins on the close-up. Their points and marks are left alone, so kLift
            // can bring them back by setting the count.
            q.pinCount = 0;
            int count = 0;
            const formats::OutlinePoint* nodes =
                organ.shape == nullptr ? nullptr : BsNodes(&organ, &count, [&organ](formats::OutlinePoint* out) {
                    return formats::OrganLoopNodes(*organ.shape, organ.loopNodes, {organ.closeUp.x, organ.closeUp.y},
                                                   organ.closeUp.scale, out, ClassBiology::kNodes);
                });
            BsSetTrace(game, player, true, nodes, count);
            if (two) game.SetupTraceTimeBonus(player, organ.bonus.x, organ.bonus.y, game.m_twoPlayerOffset);
            break;
        }
        case kLift: {
            const Organ& organ = b.organs[s.index];
            q.bodyPicture = 1;
            // The list is rebuilt without the organs already lifted, so the index to carry has to
            // come from this call: 5 for the alien's heart, behind two flaps and three organs.
            const int item = BsOpenBody(q, a, b, s.index);
            game.InitBodyItems(player);
            q.pinCount = b.flapPinCount;
            q.tweezeCount = 1;
            ClassBiology::TweezeTarget& t = q.tweezes[0];
            t.point = BsScaled(CVector2D(organ.body.x + offset, organ.body.y));
            t.direction = ClassBiology::kCarry;
            t.itemCount = 1;
            t.items[0] = item;
            t.dishTexture = organ.texture;
            t.done = t.held = 0;
            t.flapState = 0;
            q.dishIn = 1;
            q.dishFull = 0;
            q.dishScale = organ.dishScale;
            break;
        }
        case kNone: break;
    }
}

}  // namespace

// The largest board, three lines and four organs, has 3 + 3 + 12 = 18 stages, which fits
// kMaxStages.
int StageCount(const Board& board) { return BsFirstOrganStage(board) + 3 * board.organCount; }

// Numbers outside the plan come back as kNone, on which Setup and Check do nothing. Stage 0 is one
// of these with two players, so their game has to be started on stage 1.
Stage StageOf(const Board& b, bool twoPlayers, int stage) {
    if (stage < 0 || stage >= StageCount(b)) return {};
    if (stage == 0) return twoPlayers ? Stage{} : Stage{kLimbPins, 0};
    if (stage <= b.lineCount) return {kLine, stage - 1};
    if (stage == b.lineCount + 1) return {kFlaps, 0};
    if (stage == b.lineCount + 2) return twoPlayers && b.flapPinCount == 0 ? Stage{} : Stage{kFlapPins, 0};
    const int k = stage - BsFirstOrganStage(b);
    // Relies on kIdentify, kOrganCut and kLift being consecutive in Kind. With two lines the
    // organs begin at stage 5, so stage 9 gives k = 4: remainder 1 is the cut, quotient 1 the
    // second organ.
    return {Kind(kIdentify + k % 3), k / 3};
}

void Setup(ClassBiology& game, const Animal& a, int player) {
    const bool two = game.TwoPlayers();
    const Board& b = two ? a.two : a.one;
    BsPlayer& q = game.m_players[player];
    const Stage s = StageOf(b, two, q.stage);
    // Leaves before anything is written, so the record keeps its previous layout.
    if (s.kind == kNone) return;
    if (two && q.stage < kMaxStages) q.instruction = b.instructions[q.stage];
    BsSetupStage(game, a, player, s);
}

void Check(ClassBiology& game, const Animal& a, int player) {
    const bool two = game.TwoPlayers();
    const Board& b = two ? a.two : a.one;
    BsPlayer& q = game.m_players[player];
    const Stage s = StageOf(b, two, q.stage);
    int next = q.stage + 1;
    switch (s.kind) {
        case kLimbPins:
            // The operation is compared first, so the game's own test runs only while the matching
            // tool action is current. Here and in the other cases a failure returns with the stage
            // unchanged.
            if (q.operation != ClassBiology::kOpPin || !game.CheckPinned(player)) return;
            q.pinCount = 0;
            break;
        case kFlapPins:
            if (q.operation != ClassBiology::kOpPin || !game.CheckPinned(player)) return;
            break;
        case kLine:
        case kOrganCut:
            if (q.operation != ClassBiology::kOpCut || !game.CheckTracing(player)) return;
            q.traceCount = 0;
            break;
        case kFlaps:
            if (q.operation != ClassBiology::kOpTweeze || !game.CheckTweezing(player)) return;
            q.tweezeCount = 0;
            // Steps over the flap-pin stage, which StageOf reports as kNone here; stopping on it
            // would leave the player stuck. With two lines the stage goes from 3 to 5.
            if (two && b.flapPinCount == 0) ++next;
            break;
        case kIdentify:
            if (q.operation != ClassBiology::kOpIdentify || !game.CheckIdentified(player)) return;
            if (a.identifySound) game.PlayerSound(player, ClassBiology::kSndIdentify);
            break;
        case kLift:
            if (q.operation != ClassBiology::kOpTweeze || !game.CheckTweezing(player)) return;
            q.tweezeCount = 0;
            // The last organ ends the dissection without advancing the stage, and returns before
            // the gross-out flag can be set.
            if (s.index == b.organCount - 1) {
                game.FinishDissection(player);
                return;
            }
            if (!two && a.grossOut) game.m_grossOut = 1;
            break;
        case kNone: return;
    }
    // The new number must be stored before SetupStage, as the set-up reads it from the record.
    q.stage = next;
    game.SetupStage(player);
}

}  // namespace bioscheme
