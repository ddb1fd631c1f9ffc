// The turtle: pinned, one cut frees the belly, which goes to the dish; then
// lungs, heart, stomach, intestines and liver. No skin flaps. The one-player
// close-ups cut round outlines placed on the zoomed organ, so moving the
// organ moves its loop.
#include "base/ColourTypes.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace cbturtle {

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
using biokit::CutRoundItem;
using biokit::Carry;
using biokit::DishOut;
using biokit::ToolDown;
using biokit::Check;
using biokit::kNone;
using biokit::kClearPins;
using biokit::kLast;

[[maybe_unused]] const CRGBA kColBG(215, 215, 215, 255);

// Texture slots, equal to the ids 5 to 10 in SetupTurtleTextures. The order here is that of the
// textures and not the order in which the organs come out.
enum Slot { kBelly = 5, kHeart, kLiver, kLungs, kStomach, kIntestines };

// The first row holds places on the whole animal, the second the zoomed ones for stages 4, 7, 10,
// 13 and 16. Both tables fill the fields by position, so two swapped places would compile without
// complaint.
struct Layout {
    Place belly, liver, intestines, stomach, heart, lungs;
    Place lungsClose, heartClose, stomachClose, intestinesClose, liverClose;
    // Handed to LiftLast for the liver in stage 17; the other lifts get a null pointer. In kOne it
    // equals the liver's own position, in kTwo it lies 25 units from it in y.
    Point lastGrab;
    Point bonus[18];
    // Indexed by stage and read in two-player games alone, which is why kOne leaves it empty. A
    // table is needed because the numbers do not simply follow the stage: the intestines' stages
    // 12 to 14 use 14 to 16, and the liver's stages 15 to 17 use 11 to 13.
    int instruction[18];
};

// The one-player lungs close-up is our own: the lungs are what stages 3 to 5
// take out, so their point, picture and loop are the lungs' too.
constexpr Layout kOne{{kBelly, 6.0f, -106.5f, 0.6f},   {kLiver, 4.5f, 11.5f, 0.49f},
                      {kIntestines, 8.5f, 84.0f, 0.5f}, {kStomach, 8.5f, 84.0f, 0.5f},
                      {kHeart, 6.0f, -106.5f, 0.6f},   {kLungs, 4.0f, -43.5f, 0.48f},
                      {kLungs, 4.0f, -14.0f, 1.5f},    {kHeart, 3.5f, -14.0f, 2.5f},
                      {kStomach, 6.0f, -75.0f, 1.65f}, {kIntestines, 20.0f, 1.5f, 1.65f},
                      {kLiver, 2.0f, -5.0f, 1.15f},    {4.5f, 11.5f},
                      {},                              {}};
// The bonus points sit at the cut stages 1, 4, 7, 10, 13 and 16. The empty braces between them
// keep each point at its stage's index, so they cannot be dropped.
constexpr Layout kTwo{{kBelly, -172.0f, 12.5f, 0.68f},
                      {kLiver, -164.5f, -41.0f, 0.48f},
                      {kIntestines, -161.5f, 64.0f, 0.39f},
                      {kStomach, -167.5f, 1.5f, 0.375f},
                      {kHeart, -174.0f, -41.5f, 0.21f},
                      {kLungs, -170.5f, -73.0f, 0.47f},
                      {kLungs, -163.5f, -60.5f, 1.0f},
                      {kHeart, -160.0f, 9.5f, 1.0f},
                      {kStomach, -167.0f, 1.5f, 1.0f},
                      {kIntestines, -164.0f, 20.0f, 1.0f},
                      {kLiver, -159.0f, -66.5f, 1.0f},
                      {-164.5f, -16.0f},
                      {{},
                       {-170.0f, 15.0f},
                       {},
                       {},
                       {-170.0f, 98.0f},
                       {},
                       {},
                       {-154.0f, 15.0f},
                       {},
                       {},
                       {-207.0f, -64.0f},
                       {},
                       {},
                       {-170.0f, 15.0f},
                       {},
                       {},
                       {-156.8f, 117.0f},
                       {}},
                      {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 11, 12, 13}};

Point At(const Place& p) { return {p.x, p.y}; }

// After the belly is cut and lifted in stages 1 and 2, the stages run in threes, find, close-up
// cut and lift: lungs from 3, heart from 6, stomach from 9, intestines from 12, liver from 15. The
// case labels, the per-stage arrays in Layout and the check tables must keep this same numbering.
void Setup(ClassBiology& game, int player, const Layout& l) {
    const bool two = game.TwoPlayers();
    ClassBiology::Player& rec = game.m_players[player];
    const int stage = rec.stage;
    if (two) {
        // Stage 0 pins the animal and belongs to one-player games. Returning here also keeps the
        // stage within the 18 entries of the instruction table.
        if (stage < 1 || stage > 17) return;
        rec.instruction = l.instruction[stage];
    }
    // The organs still in, in drawing order; the belly lies over them.
    const Place inside[] = {l.liver, l.intestines, l.stomach, l.heart, l.lungs, l.belly};
    // The organs are taken from the back of the array above, belly first and liver last, so a
    // count of those left is enough to describe the scene. Its order must therefore stay the
    // reverse of the order of removal.
    switch (stage) {
        case 0: {
            ItemList(game, player, 0, nullptr, 0);
            const Point pins[] = {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}};
            Pins(game, player, pins, 4);
            break;
        }
        case 1: {
            const Place items[] = {l.belly};
            Items(game, player, two ? 0 : 1, items);
            Cut(game, player, ClassBiology::kTurtle, l.bonus[stage]);
            // Two-player play begins at this stage without placing any pins, so they are asked for
            // here.
            if (two) ShowPins(game, player, 0);
            break;
        }
        case 3:
        case 6:
        case 9:
        case 12:
        case 15:
            // The belly is gone by now, so the count starts at 5 and ends at the lungs; stage 6
            // gives 4 and the heart, stage 15 gives 1 and the liver. With two players the first
            // flag is true throughout and the second is false at stage 6 alone; with one player
            // both turn true from stage 9.
            FindLast(game, player, inside, 5 - (stage - 3) / 3, stage >= 9 || two, stage >= 9 || (two && stage == 3));
            break;
        case 4:
        case 7:
        case 10:
        case 13:
        case 16:
            // The chosen place has to be the organ that the stage before found. The last argument
            // is true for one player, whose cut follows the organ's outline; with two players it
            // is false and the bonus point comes from the table.
            CloseUp(game, player,
                    stage == 4    ? l.lungsClose
                    : stage == 7  ? l.heartClose
                    : stage == 10 ? l.stomachClose
                    : stage == 13 ? l.intestinesClose
                                  : l.liverClose,
                    ClassBiology::kTurtle, l.bonus[stage], two ? -1 : 0, !two);
            break;
        case 2:
        case 5:
        case 8:
        case 11:
        case 14:
        case 17:
            // Stage 2 gives 6 and takes the belly, stage 5 gives 5 and the lungs, stage 17 gives 1
            // and the liver. This starts one higher than the find stages because the belly still
            // lies on top at stage 2.
            LiftLast(game, player, inside, 6 - (stage - 2) / 3, two ? -1 : 2, stage == 17 ? &l.lastGrab : nullptr);
            break;
        default:
            break;
    }
}

constexpr int kId = ClassBiology::kOpIdentify, kPin = ClassBiology::kOpPin, kCutOp = ClassBiology::kOpCut,
              kTw = ClassBiology::kOpTweeze;
constexpr uint8_t kSnd = biokit::kIdentifySound;

// Neither game type raises the gross-out flag for the turtle.
constexpr Check kChecks[] = {
    {kPin, kClearPins}, {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kLast},
};
// The empty entry stands for stage 0, which two-player games do not have. From stage 1 on the
// entries equal those of kChecks, so a change to the order of stages belongs in both.
constexpr Check kChecks2P[] = {
    {},          {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kLast},
};

}  // namespace cbturtle

void ClassBiology::SetupTurtleStage(int player) { cbturtle::Setup(*this, player, cbturtle::kOne); }
// The layout and the game type must agree, since Setup reads TwoPlayers() for itself. With kOne in
// a two-player game every instruction would be 0.
void ClassBiology::SetupTurtleStage2P(int player) { cbturtle::Setup(*this, player, cbturtle::kTwo); }
void ClassBiology::CheckTurtleAction(int player) { biokit::RunCheck(*this, player, cbturtle::kChecks, 0); }
void ClassBiology::CheckTurtleAction2P(int player) { biokit::RunCheck(*this, player, cbturtle::kChecks2P, 1); }

void ClassBiology::SetupTurtleTextures() {
    // Ids 5 to 10 are the Slot values that the layouts refer to, so renumbering a row means
    // changing the enum too.
    static const Minigame::TexDef kTextures[] = {
        {0, "turtle_long", nullptr},
        {1, "turtle_close", nullptr},
        {2, "turtle_guts", nullptr},
        {3, "turtle_2p_long", nullptr},
        {4, "turtle_2p_guts", nullptr},
        {5, "turtle_belly", "turtle_belly_x"},
        {6, "turtle_heart", "turtle_heart_x"},
        {7, "turtle_liver", "turtle_liver_x"},
        {8, "turtle_lungs", "turtle_lungs_x"},
        {9, "turtle_stomach", "turtle_stomach_x"},
        {10, "turtle_intes", "turtle_intes_x"},
    };
    // The 11 counts the rows above and must change with them.
    BioLoadTexturesSubsection(11, kTextures, "MG_BioTurtle1", "MG_BioTurtle2", "MG_BioTurtle3", 4, 4, 0);
}
