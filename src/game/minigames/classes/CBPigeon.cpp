// The pigeon: pinned, opened with three cuts, its flaps pulled and pinned
// back; heart and liver taken out; the gizzard cut open and its three
// pebbles carried to the dish one by one, the dish going out and coming back
// between them.
#include "base/ColourTypes.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace cbpigeon {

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
using biokit::kDishSwap;
using biokit::kLast;

// Takes the pigeon through stages 0 to 16, or 1 to 16 with two players. Setup turns the player's
// stage into a set of pictures and one task, and the check tables name the operation and the
// effects for that same stage. Heart and liver are removed by shortening one list of pictures; for
// the pebbles a second list takes over, in which the opened gizzard replaces the closed one. The
// gizzard itself stays in the body. List order, stage numbers and texture slots must be kept in
// step.
[[maybe_unused]] const CRGBA kColBG(215, 215, 215, 255);

// Counted from 5 and used as texture slots. The closed and open gizzard have separate slots but
// share one place in the layout.
enum Slot {
    kFlapRClosed = 5, kFlapLClosed, kFlapRPinch, kFlapLPinch, kFlapRPull, kFlapLPull, kFlapROpen, kFlapLOpen,
    kHeart, kLiver, kGizzard, kGizzardOpen, kPebbleA, kPebbleB, kPebbleC
};

// There is no place for the pinched or pulled flaps or for the open gizzard: Setup derives those
// from the places given here.
struct Layout {
    Place flapR, flapL, flapROpen, flapLOpen, heart, heartClose, liver, liverClose, gizzard, gizzardClose;
    Place pebbleA, pebbleB, pebbleC;
    Point flapGrab[2], flapPins[2];
    // One point for each of the stages 0 to 16, read by the cutting stages.
    Point bonus[17];
};

// The bonus list is left empty for one player, yet the cutting stages still read and pass its
// entries.
constexpr Layout kOne{{kFlapRClosed, -44.0f, 3.5f, 2.02f},
                      {kFlapLClosed, 21.0f, 8.5f, 2.02f},
                      {kFlapROpen, -146.5f, 4.0f, 2.02f},
                      {kFlapLOpen, 92.5f, 24.5f, 2.02f},
                      {kHeart, -27.0f, -60.0f, 0.46f},
                      {kHeart, 0.0f, 0.0f, 1.0f},
                      {kLiver, -49.5f, 7.5f, 0.67f},
                      {kLiver, 26.0f, 3.0f, 1.0f},
                      {kGizzard, 1.0f, 70.5f, 0.415f},
                      {kGizzard, 18.5f, -4.5f, 1.0f},
                      {kPebbleA, 8.0f, 49.0f, 0.75f},
                      {kPebbleB, 3.0f, 67.0f, 0.75f},
                      {kPebbleC, 0.0f, 85.0f, 0.75f},
                      {{-47.5f, -20.0f}, {2.0f, -20.0f}},
                      {{-156.5f, 10.5f}, {102.0f, 29.0f}},
                      {}};
// Bonus points are filled at stages 1 to 3 for the opening cuts and at 7, 10 and 13 for the
// close-ups. The empty entries between them keep each point at its stage number.
constexpr Layout kTwo{{kFlapRClosed, -194.5f, 11.0f, 1.58f},
                      {kFlapLClosed, -143.5f, 14.5f, 1.58f},
                      {kFlapROpen, -275.0f, 11.0f, 1.58f},
                      {kFlapLOpen, -88.0f, 25.5f, 1.58f},
                      {kHeart, -179.5f, -43.0f, 0.385f},
                      {kHeart, -165.5f, 10.5f, 1.0f},
                      {kLiver, -197.5f, 13.5f, 0.52f},
                      {kLiver, -167.0f, 13.0f, 1.0f},
                      {kGizzard, -162.0f, 65.5f, 0.305f},
                      {kGizzard, -166.5f, 29.0f, 1.0f},
                      {kPebbleA, -156.5f, 47.0f, 0.45f},
                      {kPebbleB, -160.0f, 64.5f, 0.45f},
                      {kPebbleC, -163.0f, 79.0f, 0.45f},
                      {{-204.5f, 13.5f}, {-157.5f, 13.5f}},
                      {{-284.0f, 1.5f}, {-83.0f, 28.5f}},
                      {{},
                       {-212.5f, -22.5f},
                       {-172.5f, -17.3f},
                       {-172.5f, -17.3f},
                       {},
                       {},
                       {},
                       {-70.6f, -105.0f},
                       {},
                       {},
                       {-152.6f, -105.0f},
                       {},
                       {},
                       {-222.6f, -14.0f},
                       {},
                       {},
                       {}}};

Point At(const Place& p) { return {p.x, p.y}; }
// Works on a copy, so the constant layout keeps its own slot. Moving a closed flap in the layout
// also moves its pinched and pulled pictures.
Place As(Place p, int slot) {
    p.slot = slot;
    return p;
}

// Serves both games; the layout passed in gives the positions, while the game itself is asked
// whether two are playing.
void Setup(ClassBiology& game, int player, const Layout& l) {
    const bool two = game.TwoPlayers();
    ClassBiology::Player& rec = game.m_players[player];
    const int stage = rec.stage;
    if (two) {
        // Two players skip the pinning of stage 0. An unexpected stage returns before the
        // instruction is written.
        if (stage < 1 || stage > 16) return;
        // Shifts stages 1 to 16 to instructions 0 to 15.
        rec.instruction = stage - 1;
    }
    // The heart is last because it goes first. After heart and liver are gone, a count of 3 leaves
    // the gizzard as the last item.
    const Place opened[] = {l.flapROpen, l.flapLOpen, l.gizzard, l.liver, l.heart};
    // Pebble A is at the end and so goes first. The open gizzard comes before the pebbles, so it
    // is never the item being lifted.
    const Place pebbles[] = {l.flapROpen, l.flapLOpen, As(l.gizzard, kGizzardOpen), l.pebbleC, l.pebbleB, l.pebbleA};
    switch (stage) {
        case 0: {
            // Nothing lies on the body yet. ItemList takes its count separately, which allows an
            // empty list where Items would need an array.
            ItemList(game, player, 0, nullptr, 0);
            const Point pins[] = {{-70.0f, -67.0f}, {87.5f, -48.0f}, {-52.0f, 118.5f}, {34.5f, 121.0f}};
            Pins(game, player, pins, 4);
            break;
        }
        case 1:
        case 2:
        case 3: {
            const Place items[] = {l.flapR, l.flapL};
            Items(game, player, 1, items);
            // The flaps stay closed through all three cuts; only the bonus point changes with the
            // stage.
            Cut(game, player, ClassBiology::kPigeon, l.bonus[stage]);
            break;
        }
        // All states of the flaps are laid out at once, right before left: closed at 3 and 4,
        // pinched at 5 and 6, pulled at 7 and 8, open at 9 and 10.
        case 4: {
            const Place items[] = {l.gizzard,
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
            // Bits 5 to 10 of the mask stand for the pinched, pulled and open flaps, leaving out
            // the three organs and the closed pair.
            Items(game, player, 1, items, 0x7E0u);
            // The 3 is where the flap pictures begin in items, after the gizzard, liver and heart.
            Flaps(game, player, l.flapGrab[0], l.flapGrab[1], 3);
            break;
        }
        case 5:
            Items(game, player, 1, opened);
            Pins(game, player, l.flapPins, 2);
            break;
        case 6:
        case 9:
        case 12:
            // Stage 6 gives 5 and finds the heart, 9 gives 4 for the liver and 12 gives 3 for the
            // gizzard. Stage 6 passes false for both flags because pinning came before it, while 9
            // and 12 follow a carry.
            FindLast(game, player, opened, 5 - (stage - 6) / 3, stage != 6, stage != 6);
            break;
        case 7:
        case 10:
        case 13:
            CloseUp(game, player, stage == 7 ? l.heartClose : stage == 10 ? l.liverClose : l.gizzardClose,
                    ClassBiology::kPigeon, l.bonus[stage], 0);
            break;
        case 8:
        case 11:
            // The same counts as in stages 6 and 9, so the organ lifted is the one that was
            // identified. The gizzard has no such stage.
            LiftLast(game, player, opened, stage == 8 ? 5 : 4, 2);
            break;
        case 14:
        case 15:
        case 16:
            // The pebbles come out top first; two players see no pins here.
            LiftLast(game, player, pebbles, 6 - (stage - 14), two ? -1 : 2);
            break;
        default:
            break;
    }
}

constexpr int kId = ClassBiology::kOpIdentify, kPin = ClassBiology::kOpPin, kCutOp = ClassBiology::kOpCut,
              kTw = ClassBiology::kOpTweeze;
constexpr uint8_t kSnd = biokit::kIdentifySound;

// Row n is the check for case n in Setup. The effects are bits and can be joined, as for the first
// two pebbles. The third has kLast instead, since no further pebble needs the dish back.
constexpr Check kChecks[] = {
    {kPin, kClearPins}, {kCutOp, kNone},  {kCutOp, kNone},  {kCutOp, kNone}, {kTw, kNone},    {kPin, kNone},
    {kId, kSnd},        {kCutOp, kNone},  {kTw, kGrossOut}, {kId, kSnd},     {kCutOp, kNone}, {kTw, kGrossOut},
    {kId, kSnd},        {kCutOp, kNone},  {kTw, kGrossOut | kDishSwap},      {kTw, kGrossOut | kDishSwap},
    {kTw, kLast},
};
// Row 0 is a placeholder for the pinning that two players skip. The dish still swaps between
// pebbles, but the gross-out flag is not used.
constexpr Check kChecks2P[] = {
    {},          {kCutOp, kNone}, {kCutOp, kNone}, {kCutOp, kNone}, {kTw, kNone},     {kPin, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},    {kId, kSnd},     {kCutOp, kNone},  {kTw, kNone},
    {kId, kSnd}, {kCutOp, kNone}, {kTw, kDishSwap}, {kTw, kDishSwap}, {kTw, kLast},
};

}  // namespace cbpigeon

void ClassBiology::SetupPigeonStage(int player) { cbpigeon::Setup(*this, player, cbpigeon::kOne); }
void ClassBiology::SetupPigeonStage2P(int player) { cbpigeon::Setup(*this, player, cbpigeon::kTwo); }
void ClassBiology::CheckPigeonAction(int player) { biokit::RunCheck(*this, player, cbpigeon::kChecks, 0); }
// Starts at 1, in line with the range Setup accepts and the empty first row of the table.
void ClassBiology::CheckPigeonAction2P(int player) { biokit::RunCheck(*this, player, cbpigeon::kChecks2P, 1); }

void ClassBiology::SetupPigeonTextures() {
    // The gizzard's two pictures load crosswise: the closed one into slot 15.
    static const Minigame::TexDef kTextures[] = {
        {0, "bird_long", nullptr},
        {1, "bird_close", nullptr},
        {2, "bird_guts", nullptr},
        {3, "bird_2p_long", nullptr},
        {4, "bird_2p_guts", nullptr},
        {5, "bird_flap_closed_r", "bird_flap_closed_r_x"},
        {6, "bird_flap_closed_l", "bird_flap_closed_l_x"},
        {7, "bird_flap_pinch_r", "bird_flap_pinch_r_x"},
        {8, "bird_flap_pinch_l", "bird_flap_pinch_l_x"},
        {9, "bird_flap_pull_r", "bird_flap_pull_r_x"},
        {10, "bird_flap_pull_l", "bird_flap_pull_l_x"},
        {11, "bird_flap_open_r", "bird_flap_open_r_x"},
        {12, "bird_flap_open_l", "bird_flap_open_l_x"},
        {13, "bird_heart", "bird_heart_x"},
        {14, "bird_liver", "bird_liver_x"},
        {16, "bird_gizz_open", "bird_gizz_open_x"},
        {15, "bird_gizz_closed", "bird_gizz_closed_x"},
        {17, "bird_pebble_a", "bird_pebble_a_x"},
        {18, "bird_pebble_b", "bird_pebble_b_x"},
        {19, "bird_pebble_c", "bird_pebble_c_x"},
    };
    // The count of 20 covers slots 0 to 19. It depends on the number of rows, not on their order,
    // as each row carries its own slot.
    BioLoadTexturesSubsection(20, kTextures, "MG_BioPigeon1", "MG_BioPigeon2", "MG_BioPigeon3", 3, 6, 0);
}
