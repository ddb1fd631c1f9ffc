// The rat: pinned, opened with a long cut and an arc across each end, its
// skin flaps peeled aside and pinned; then heart, liver, intestines and
// testes.
#include "base/ColourTypes.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace cbrat {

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
using biokit::kClearPins;
using biokit::kGrossOut;
using biokit::kLast;

[[maybe_unused]] const CRGBA kColBG(215, 215, 215, 255);

// These values are texture slots and must match the ids in SetupRatTextures: kFlapRClosed is 5 in
// both, and the enum counts on from there to kTestes at 16. A picture added in the middle shifts
// everything after it, so both lists have to change together.
enum Slot {
    kFlapRClosed = 5, kFlapLClosed, kFlapRPinch, kFlapLPinch, kFlapRPull, kFlapLPull, kFlapROpen, kFlapLOpen,
    kHeart, kLiver, kIntestines, kTestes
};

// One set of positions for Setup. The places without Close in their names build the whole-animal
// stages, the Close ones the zoomed cuts of stages 7, 10, 13 and 16. The tables below fill the
// fields by position and neighbours share a type, so swapping two entries still compiles and
// quietly swaps two organs.
struct Layout {
    Place flapR, flapL, flapROpen, flapLOpen, testes, intestines, liver, heart;
    Place heartClose, liverClose, intestinesClose, testesClose;
    // Both arrays put the right flap first. Flaps takes the grab points in stage 4, and Pins takes
    // the pin points in stage 5.
    Point flapGrab[2], flapPins[2];
    // Indexed by stage number. Setup reads it for the cut stages 1, 2, 3, 7, 10, 13 and 16; the
    // other entries stay zero.
    Point bonus[18];
};

constexpr Layout kOne{{kFlapRClosed, -21.0f, -6.0f, 1.91f},  {kFlapLClosed, 31.5f, -6.0f, 1.92f},
                      {kFlapROpen, -65.5f, 10.0f, 1.88f},    {kFlapLOpen, 73.5f, 11.0f, 1.87f},
                      {kTestes, 6.0f, 86.5f, 0.43f},         {kIntestines, 4.5f, 14.5f, 0.465f},
                      {kLiver, 4.5f, -50.0f, 0.38f},         {kHeart, 2.5f, -106.5f, 0.19f},
                      {kHeart, 9.5f, -8.5f, 0.985f},         {kLiver, 22.0f, -6.0f, 1.23f},
                      {kIntestines, 13.5f, 0.5f, 1.04f},     {kTestes, 12.0f, -66.0f, 1.505f},
                      {{-11.5f, 50.5f}, {25.5f, 50.5f}},     {{-121.0f, 26.0f}, {126.0f, 33.0f}},
                      {}};
// Every x here is negative, while kOne lies on both sides of zero. The empty braces in the bonus
// list hold places: dropping one would shift the later points to the wrong stage, moving for
// example (-165, 10) from stage 7 to stage 6.
constexpr Layout kTwo{{kFlapRClosed, -178.5f, 2.0f, 1.71f},
                      {kFlapLClosed, -132.0f, 3.0f, 1.69f},
                      {kFlapROpen, -219.0f, 16.0f, 1.71f},
                      {kFlapLOpen, -93.5f, 15.0f, 1.69f},
                      {kTestes, -154.5f, 82.5f, 0.405f},
                      {kIntestines, -155.0f, 21.5f, 0.425f},
                      {kLiver, -157.0f, -36.5f, 0.355f},
                      {kHeart, -155.5f, -88.0f, 0.175f},
                      {kHeart, -165.0f, 4.5f, 0.825f},
                      {kLiver, -165.5f, -5.5f, 0.89f},
                      {kIntestines, -162.0f, 12.0f, 0.935f},
                      {kTestes, -167.0f, -44.0f, 1.21f},
                      {{-170.5f, 31.5f}, {-136.0f, 31.5f}},
                      {{-257.5f, 29.5f}, {-55.0f, 40.0f}},
                      {{},
                       {-195.0f, 10.0f},
                       {-155.0f, -55.0f},
                       {-155.0f, 80.0f},
                       {},
                       {},
                       {},
                       {-165.0f, 10.0f},
                       {},
                       {},
                       {-165.5f, 20.0f},
                       {},
                       {},
                       {-162.0f, 20.0f},
                       {},
                       {},
                       {-167.0f, -10.0f},
                       {}}};

Point At(const Place& p) { return {p.x, p.y}; }
// Works on its own copy, so the layout keeps its slot and the result differs from it in the
// picture alone.
Place As(Place p, int slot) {
    p.slot = slot;
    return p;
}

// From stage 6 on the stages run in threes, find, close-up cut and lift: heart 6 to 8, liver 9 to
// 11, intestines 12 to 14, testes 15 to 17. These cases, the bonus points and both check tables
// share one stage numbering, so inserting a stage means shifting all of them.
void Setup(ClassBiology& game, int player, const Layout& l) {
    const bool two = game.TwoPlayers();
    ClassBiology::Player& rec = game.m_players[player];
    const int stage = rec.stage;
    // Two-player play has no pinning stage, so it starts at 1 and the instruction runs one behind:
    // stage 1 gives 0, stage 17 gives 16. Any other stage returns before the record or the scene
    // is touched.
    if (two) {
        if (stage < 1 || stage > 17) return;
        rec.instruction = stage - 1;
    }
    // Organs leave from the end, so later stages pass a smaller count instead of a new list. The
    // open flaps come first because they stay to the end. Reordering the organs would change which
    // one a find or lift stage works on.
    const Place opened[] = {l.flapROpen, l.flapLOpen, l.testes, l.intestines, l.liver, l.heart};
    switch (stage) {
        case 0: {
            ItemList(game, player, 0, nullptr, 0);
            const Point pins[] = {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}};
            Pins(game, player, pins, 4);
            break;
        }
        case 1:
        case 2:
        case 3: {
            const Place items[] = {l.flapR, l.flapL};
            Items(game, player, 1, items);
            Cut(game, player, ClassBiology::kRat, l.bonus[stage]);
            break;
        }
        case 4: {
            // The flap pictures come in right and left pairs: closed at 4 and 5, pinched at 6 and
            // 7, pulled at 8 and 9, open at 10 and 11. The mask 0xFC0 has bits 6 to 11 set, which
            // marks the last three pairs, and the 4 given to Flaps is the index of the closed
            // right flap. Moving an entry means changing both numbers.
            const Place items[] = {l.testes,
                                   l.intestines,
                                   l.liver,
                                   l.heart,
                                   l.flapR,
                                   l.flapL,
                                   As(l.flapR, kFlapRPinch),
                                   As(l.flapL, kFlapLPinch),
                                   As(l.flapR, kFlapRPull),
                                   As(l.flapL, kFlapLPull),
                                   l.flapROpen,
                                   l.flapLOpen};
            Items(game, player, 1, items, 0xFC0u);
            Flaps(game, player, l.flapGrab[0], l.flapGrab[1], 4);
            break;
        }
        case 5:
            Items(game, player, 1, opened);
            Pins(game, player, l.flapPins, 2);
            break;
        case 6:
        case 9:
        case 12:
        case 15:
            // The count shrinks by one per organ: stage 6 gives 6 and ends at the heart, 9 gives 5
            // and the liver, 12 gives 4 and the intestines, 15 gives 3 and the testes. Stage 6
            // alone passes false for the two flags, as it follows the flap pins and not a lifted
            // organ.
            FindLast(game, player, opened, 6 - (stage - 6) / 3, stage != 6, stage != 6);
            break;
        case 7:
        case 10:
        case 13:
        case 16:
            CloseUp(game, player,
                    stage == 7    ? l.heartClose
                    : stage == 10 ? l.liverClose
                    : stage == 13 ? l.intestinesClose
                                  : l.testesClose,
                    ClassBiology::kRat, l.bonus[stage], 0);
            break;
        case 8:
        case 11:
        case 14:
        case 17:
            // The same count as in the find stage two earlier, so the organ lifted is the one that
            // was found: stage 11 gives 6 - 3 / 3 = 5, the liver, as stage 9 did.
            LiftLast(game, player, opened, 6 - (stage - 8) / 3, 2);
            break;
        default:
            break;
    }
}

constexpr int kId = ClassBiology::kOpIdentify, kPin = ClassBiology::kOpPin, kCutOp = ClassBiology::kOpCut,
              kTw = ClassBiology::kOpTweeze;
constexpr uint8_t kSnd = biokit::kIdentifySound;

// One entry per stage from 0 to 17, naming the operation that Setup prepared for that stage.
// Stages 8, 11 and 14 carry kGrossOut; the last lift carries kLast in its place.
constexpr Check kChecks[] = {
    {kPin, kClearPins}, {kCutOp, kNone}, {kCutOp, kNone},  {kCutOp, kNone}, {kTw, kNone},    {kPin, kNone},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},     {kCutOp, kNone}, {kTw, kGrossOut},
    {kId, kSnd},        {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},     {kCutOp, kNone}, {kTw, kLast},
};
// The empty first entry keeps the index equal to the stage number, although two-player play has no
// stage 0. Unlike the table above, no lift here carries kGrossOut.
constexpr Check kChecks2P[] = {
    {},          {kCutOp, kNone}, {kCutOp, kNone}, {kCutOp, kNone}, {kTw, kNone}, {kPin, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},    {kId, kSnd},     {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},    {kId, kSnd},     {kCutOp, kNone}, {kTw, kLast},
};

}  // namespace cbrat

void ClassBiology::SetupRatStage(int player) { cbrat::Setup(*this, player, cbrat::kOne); }
// Setup asks the game itself whether two are playing and does not infer it from the layout.
// Calling this in a one-player game would skip the stage limits and build stages at the two-player
// positions.
void ClassBiology::SetupRatStage2P(int player) { cbrat::Setup(*this, player, cbrat::kTwo); }
void ClassBiology::CheckRatAction(int player) { biokit::RunCheck(*this, player, cbrat::kChecks, 0); }
void ClassBiology::CheckRatAction2P(int player) { biokit::RunCheck(*this, player, cbrat::kChecks2P, 1); }

void ClassBiology::SetupRatTextures() {
    // The ids from 5 up are the Slot values. The first five rows have no second name and are not
    // in that enum.
    static const Minigame::TexDef kTextures[] = {
        {0, "rat_long", nullptr},
        {1, "rat_close", nullptr},
        {2, "rat_guts", nullptr},
        {3, "rat_2p_long", nullptr},
        {4, "rat_2p_guts", nullptr},
        {5, "rat_flap_closed_r", "rat_flap_closed_r_x"},
        {6, "rat_flap_closed_l", "rat_flap_closed_l_x"},
        {7, "rat_flap_pinch_r", "rat_flap_pinch_r_x"},
        {8, "rat_flap_pinch_l", "rat_flap_pinch_l_x"},
        {9, "rat_flap_pull_r", "rat_flap_pull_r_x"},
        {10, "rat_flap_pull_l", "rat_flap_pull_l_x"},
        {11, "rat_flap_open_r", "rat_flap_open_r_x"},
        {12, "rat_flap_open_l", "rat_flap_open_l_x"},
        {13, "rat_heart", "rat_heart_x"},
        {14, "rat_liver", "rat_liver_x"},
        {15, "rat_intes", "rat_intes_x"},
        {16, "rat_testes", "rat_testes_x"},
    };
    // The 17 is the number of rows above and has to follow any change to the table.
    BioLoadTexturesSubsection(17, kTextures, "MG_BioRat1", "MG_BioRat2", "MG_BioRat3", 3, 5, 0);
}
