// The pig, the longest dissection: pinned with four pins, the snout and the
// cord taken out, the belly opened with three cuts and its flaps pulled and
// pinned back, then heart, lungs, stomach and intestines.
#include "base/ColourTypes.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace cbpig {

using biokit::Place;
using biokit::LiftLast;
using biokit::CloseUp;
using biokit::FindLast;
using biokit::Point;
using biokit::Items;
using biokit::ItemList;
using biokit::Pins;
using biokit::ShowPins;
using biokit::Identify;
using biokit::Cut;
using biokit::Carry;
using biokit::Flaps;
using biokit::DishOut;
using biokit::ToolDown;
using biokit::Check;
using biokit::kNone;
using biokit::kGrossOut;
using biokit::kLast;

// Runs the pig through stages 0 to 23, with two players joining at stage 4, where the cord is
// identified. For each stage Setup places the pictures and starts one task, and a check table
// indexed by the same number names the operation that completes it. Most pictures come from short
// lists ordered so that the next piece to go is at the end; passing a smaller count then removes
// it. Those orders, the stage numbers and the texture slots depend on each other and have to be
// changed together.
[[maybe_unused]] const CRGBA kColBG(215, 215, 215, 255);

// The numbers match the rows in SetupPigTextures. The intestines come before the stomach here, but
// the stomach is taken out first: the order of removal is set by the lists in Setup, not by these
// values.
enum Slot {
    kSnout = 5, kCord, kFlapRClosed, kFlapLClosed, kFlapRPinch, kFlapLPinch, kFlapRPull, kFlapLPull, kFlapROpen,
    kFlapLOpen, kHeart, kLungs, kIntestines, kStomach
};

// Holds all that differs in position between the two games. Both constants are filled by position,
// and since neighbouring fields share a type, two swapped places would still compile.
struct Layout {
    Place snoutLong, snoutClose, cord, cordClose;
    Place flapR, flapL, flapROpen, flapLOpen;
    Place heart, heartClose, lungs, lungsClose, intestines, intestinesClose, stomach, stomachClose;
    // The first of each pair is handed over first: flapGrab[0] goes with the right flap, as the
    // pictures are listed right before left.
    Point flapGrab[2], flapPins[2];
    // Indexed directly by stage, 0 to 23, so two players have unused entries at the front.
    Point bonus[24];
};

constexpr Layout kOne{
    {kSnout, 10.5f, -197.5f, 0.11f},      {kSnout, 35.0f, -5.0f, 1.45f},        {kCord, -5.0f, 49.0f, 0.2f},
    {kCord, 0.0f, -13.5f, 1.2f},          {kFlapRClosed, -42.0f, -7.0f, 1.0f},  {kFlapLClosed, 30.0f, -7.0f, 1.012f},
    {kFlapROpen, -87.0f, -5.5f, 1.0f},    {kFlapLOpen, 78.0f, -9.0f, 1.012f},   {kHeart, -1.0f, -72.0f, 0.255f},
    {kHeart, 6.0f, 2.0f, 1.26f},          {kLungs, -4.5f, -79.5f, 0.425f},      {kLungs, 20.0f, -13.0f, 1.17f},
    {kIntestines, -5.0f, 53.5f, 0.47f},   {kIntestines, 22.5f, -1.0f, 1.12f},   {kStomach, -8.5f, -8.0f, 0.35f},
    {kStomach, 23.0f, -10.0f, 1.506f},    {{-32.0f, 8.0f}, {11.5f, 8.0f}},      {{-127.5f, 16.5f}, {117.0f, -9.5f}},
    {}};
// The snout's places are empty because stages 1 to 3, which use them, are not played by two. Bonus
// points are filled at 5, 7 to 9, 13, 16, 19 and 22, the cutting stages.
constexpr Layout kTwo{
    {},
    {},
    {kCord, -169.5f, 130.5f, 0.41f},
    {kCord, -158.5f, 6.5f, 1.23f},
    {kFlapRClosed, -191.5f, -2.5f, 0.83f},
    {kFlapLClosed, -132.0f, -1.0f, 0.84f},
    {kFlapROpen, -228.5f, -1.0f, 0.83f},
    {kFlapLOpen, -93.0f, -2.5f, 0.84f},
    {kHeart, -158.0f, -63.0f, 0.205f},
    {kHeart, -166.5f, 19.0f, 1.135f},
    {kLungs, -160.5f, -65.0f, 0.345f},
    {kLungs, -168.0f, 2.5f, 1.01f},
    {kIntestines, -161.0f, 44.5f, 0.385f},
    {kIntestines, -162.5f, 13.5f, 0.95f},
    {kStomach, -159.5f, -2.5f, 0.275f},
    {kStomach, -167.0f, -13.0f, 1.03f},
    {{-183.5f, 17.0f}, {-147.0f, 17.0f}},
    {{-263.0f, 18.5f}, {-59.5f, 0.0f}},
    {{}, {}, {}, {}, {}, {-93.0f, 26.0f}, {}, {-234.6f, 15.0f}, {-162.5f, 13.5f}, {-162.5f, 13.5f}, {}, {}, {},
     {-86.7f, -107.7f}, {}, {}, {-69.0f, -109.0f}, {}, {}, {-103.6f, -104.1f}, {}, {}, {-71.0f, -77.0f}, {}}};

Point At(const Place& p) { return {p.x, p.y}; }
// Takes its Place by value, so the shared layout stays as it is and only the returned copy shows
// another picture at the same position and scale.
Place As(Place p, int slot) {
    p.slot = slot;
    return p;
}

void Setup(ClassBiology& game, int player, const Layout& l) {
    const bool two = game.TwoPlayers();
    ClassBiology::Player& rec = game.m_players[player];
    const int stage = rec.stage;
    if (two) {
        // A stage outside 4 to 23 leaves the instruction and the pictures untouched.
        if (stage < 4 || stage > 23) return;
        // Stage 4 shows instruction 0 and stage 23 shows 19.
        rec.instruction = stage - 4;
    }
    // The organs lie after the two open flaps in reverse order of removal, with the heart at the
    // end.
    const Place opened[] = {l.flapROpen, l.flapLOpen, l.intestines, l.stomach, l.lungs, l.heart};
    // The cord is last so that the cutting stages can drop it by taking only the first two.
    const Place closedWithCord[] = {l.flapR, l.flapL, l.cord};
    // The cord comes first because the snout goes before it; a count of 1 then leaves the cord
    // alone.
    const Place onBoard[] = {l.cord, l.snoutLong};
    switch (stage) {
        case 0: {
            Items(game, player, 0, onBoard);
            const Point pins[] = {{-86.0f, -97.0f}, {100.0f, -94.0f}, {-42.0f, 148.0f}, {57.5f, 154.0f}};
            Pins(game, player, pins, 4);
            break;
        }
        case 1:
            Items(game, player, 0, onBoard);
            Identify(game, player, At(l.snoutLong));
            break;
        case 2:
        case 5:
            CloseUp(game, player, stage == 2 ? l.snoutClose : l.cordClose, ClassBiology::kPig, l.bonus[stage], 0);
            break;
        case 3:
            Items(game, player, 0, onBoard);
            // Index 1 is the snout in onBoard.
            Carry(game, player, 1, kSnout, At(l.snoutLong), l.snoutLong.scale);
            ShowPins(game, player, 2);
            break;
        case 4:
            // Two players start here with the belly view and the cord still in place, while one
            // player arrives from carrying the snout away. That is why only the one-player branch
            // clears up with DishOut and ToolDown.
            if (two) {
                Items(game, player, 1, closedWithCord);
                Identify(game, player, At(l.cord));
                ShowPins(game, player, 0);
            } else {
                ItemList(game, player, 0, onBoard, 1);
                Identify(game, player, At(l.cord));
                DishOut(game, player);
                ToolDown(game, player);
            }
            break;
        case 6:
            if (two) {
                Items(game, player, 1, closedWithCord);
                // The cord is at index 2 of this list but at index 0 of onBoard, so the two
                // branches pass different numbers for the same piece.
                Carry(game, player, 2, kCord, At(l.cord), l.cord.scale);
            } else {
                ItemList(game, player, 0, onBoard, 1);
                Carry(game, player, 0, kCord, At(l.cord), l.cord.scale);
                ShowPins(game, player, 2);
            }
            break;
        case 7:
        case 8:
        case 9:
            // The count of 2 leaves just the closed flaps, as the cord was carried off in stage 6.
            ItemList(game, player, 1, closedWithCord, 2);
            Cut(game, player, ClassBiology::kPig, l.bonus[stage]);
            // Done once, on the first of the three cuts. One player changes here from the pins of
            // the earlier view; two players were given these pins in stage 4.
            if (stage == 7) {
                if (!two) ShowPins(game, player, 0);
                DishOut(game, player);
            }
            break;
        // The three later flap states follow the closed pair, each as right then left. Pinched and
        // pulled flaps borrow the closed flap's position; only the open ones have places of their
        // own.
        case 10: {
            const Place items[] = {l.intestines,
                                   l.stomach,
                                   l.lungs,
                                   l.heart,
                                   l.flapR,
                                   l.flapL,
                                   As(l.flapR, kFlapRPinch),
                                   As(l.flapL, kFlapLPinch),
                                   As(l.flapR, kFlapRPull),
                                   As(l.flapL, kFlapLPull),
                                   l.flapROpen,
                                   l.flapLOpen};
            // The mask has bits 6 to 11 set, which are the pinched, pulled and open flaps. The
            // organs at 0 to 3 and the closed flaps at 4 and 5 are outside it.
            Items(game, player, 1, items, 0xFC0u);
            // The 4 is the index of the first flap picture in items. An organ added in front would
            // shift both this number and the mask.
            Flaps(game, player, l.flapGrab[0], l.flapGrab[1], 4);
            break;
        }
        case 11:
            Items(game, player, 1, opened);
            Pins(game, player, l.flapPins, 2);
            break;
        case 12:
        case 15:
        case 18:
        case 21:
            // Stage 12 gives 6 and finds the heart, 15 gives 5 for the lungs, 18 gives 4 for the
            // stomach and 21 gives 3 for the intestines. The flags are false only at 12, which
            // follows the pinning of the flaps and not a carry.
            FindLast(game, player, opened, 6 - (stage - 12) / 3, stage != 12, stage != 12);
            break;
        case 13:
        case 16:
        case 19:
        case 22:
            CloseUp(game, player,
                    stage == 13   ? l.heartClose
                    : stage == 16 ? l.lungsClose
                    : stage == 19 ? l.stomachClose
                                  : l.intestinesClose,
                    ClassBiology::kPig, l.bonus[stage], 0);
            break;
        case 14:
        case 17:
        case 20:
        case 23:
            // Repeats the count used for finding: stage 17 gives 5, so the lungs are lifted. The
            // open flaps are never last and stay on the body.
            LiftLast(game, player, opened, 6 - (stage - 14) / 3, 2);
            break;
        default:
            break;
    }
}

constexpr int kId = ClassBiology::kOpIdentify, kPin = ClassBiology::kOpPin, kCutOp = ClassBiology::kOpCut,
              kTw = ClassBiology::kOpTweeze;
constexpr uint8_t kSnd = biokit::kIdentifySound;

// One row per case in Setup. Pulling the flaps in stage 10 counts as a tweezers operation, just
// like carrying an organ.
constexpr Check kChecks[] = {
    {kPin, kNone},      {kId, kSnd},    {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},     {kCutOp, kNone},
    {kTw, kGrossOut},   {kCutOp, kNone}, {kCutOp, kNone}, {kCutOp, kNone}, {kTw, kGrossOut}, {kPin, kNone},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},    {kCutOp, kNone}, {kTw, kGrossOut},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},    {kCutOp, kNone}, {kTw, kLast},
};
// Rows 0 to 3 are empty placeholders that keep stage 4 at index 4.
constexpr Check kChecks2P[] = {
    {},          {},              {},              {},              {kId, kSnd},     {kCutOp, kNone},
    {kTw, kNone}, {kCutOp, kNone}, {kCutOp, kNone}, {kCutOp, kNone}, {kTw, kNone},    {kPin, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},    {kId, kSnd},     {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},    {kId, kSnd},     {kCutOp, kNone}, {kTw, kLast},
};

}  // namespace cbpig

void ClassBiology::SetupPigStage(int player) { cbpig::Setup(*this, player, cbpig::kOne); }
void ClassBiology::SetupPigStage2P(int player) { cbpig::Setup(*this, player, cbpig::kTwo); }
void ClassBiology::CheckPigAction(int player) { biokit::RunCheck(*this, player, cbpig::kChecks, 0); }
// The start value 4 has to agree with the lowest stage that Setup accepts for two players.
void ClassBiology::CheckPigAction2P(int player) { biokit::RunCheck(*this, player, cbpig::kChecks2P, 4); }

void ClassBiology::SetupPigTextures() {
    static const Minigame::TexDef kTextures[] = {
        {0, "pig_long", nullptr},
        {1, "pig_close", nullptr},
        {2, "pig_guts", nullptr},
        {3, "pig_2p_long", nullptr},
        {4, "pig_2p_guts", nullptr},
        {5, "pig_snout", "pig_snout_x"},
        {6, "pig_cord", "pig_cord_x"},
        {7, "pig_flap_r_close", "pig_flap_r_close_x"},
        {8, "pig_flap_l_close", "pig_flap_l_close_x"},
        {9, "pig_flap_r_pinch", "pig_flap_r_pinch_x"},
        {10, "pig_flap_l_pinch", "pig_flap_l_pinch_x"},
        {11, "pig_flap_r_pull", "pig_flap_r_pull_x"},
        {12, "pig_flap_l_pull", "pig_flap_l_pull_x"},
        {13, "pig_flap_r_open", "pig_flap_r_open_x"},
        {14, "pig_flap_l_open", "pig_flap_l_open_x"},
        {15, "pig_heart", "pig_heart_x"},
        {16, "pig_lungs", "pig_lungs_x"},
        {17, "pig_intes", "pig_intes_x"},
        {18, "pig_stomach", "pig_stomach_x"},
    };
    // The 19 must equal the number of rows, slots 0 to 18.
    BioLoadTexturesSubsection(19, kTextures, "MG_BioPig1", "MG_BioPig2", "MG_BioPig3", 4, 8, 0);
}
