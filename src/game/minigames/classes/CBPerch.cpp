// The perch: pinned down, then five organs taken out one after the other,
// each identified, cut round and carried to the dish; the skin flap is cut
// on the body itself and goes without being identified.
#include "base/ColourTypes.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace cbperch {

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
using biokit::DishOut;
using biokit::ToolDown;
using biokit::Check;
using biokit::kNone;
using biokit::kClearPins;
using biokit::kGrossOut;
using biokit::kLast;

// Plays the perch as a run of numbered stages. Setup reads the player's stage, lays out its
// pictures and starts its task, while the check methods pass on a table with one row per stage
// giving the expected operation. One and two players share Setup and differ in their layout and
// check table; with two players the run starts at stage 1. The stage number selects the switch
// case, the bonus point and the check row, so inserting or moving a stage means changing all of
// them together.
[[maybe_unused]] const CRGBA kColBG(215, 215, 215, 255);

// Texture slots, counted up from 5. They must match the rows in SetupPerchTextures, since a Place
// names its picture by this number.
enum Slot { kEye = 5, kSkinFlap, kGills, kLiver, kStomach };

// Where each picture shows the organs, for one game type.
struct Layout {
    // The Close places are for the close-up cuts and the others for the body. The layouts fill
    // these by position, so a new field must go into both of them at the same spot.
    Place eyeLong, eye, eyeClose, flap, gills, gillsClose, liver, liverClose, stomach, stomachClose;
    // One entry for each of the stages 0 to 14.
    Point bonus[15];  // by stage, for the cut stages
};

constexpr Layout kOne{{kEye, -0.5f, -155.5f, 0.085f},  {kEye, -1.5f, -153.5f, 0.24f}, {kEye, 0.0f, 0.0f, 1.415f},
                      {kSkinFlap, -37.5f, 38.5f, 0.715f}, {kGills, -33.5f, -58.5f, 0.47f},
                      {kGills, 3.5f, -14.0f, 1.32f},     {kLiver, -52.5f, -24.5f, 0.375f},
                      {kLiver, 14.0f, -1.0f, 1.45f},     {kStomach, -33.0f, 5.5f, 0.61f},
                      {kStomach, 11.5f, 4.0f, 1.39f},    {}};
// The first place is empty because only stage 0 uses eyeLong, and two players never reach that
// stage. The filled bonus points are at 2, 4, 7, 10 and 13, the cutting stages.
constexpr Layout kTwo{{},
                      {kEye, -139.0f, -135.0f, 0.225f},
                      {kEye, -161.0f, -15.5f, 1.045f},
                      {kSkinFlap, -168.5f, 37.5f, 0.66f},
                      {kGills, -165.0f, -50.5f, 0.44f},
                      {kGills, -164.0f, 24.5f, 0.975f},
                      {kLiver, -184.5f, -23.0f, 0.33f},
                      {kLiver, -164.5f, 21.5f, 1.105f},
                      {kStomach, -167.5f, 7.5f, 0.55f},
                      {kStomach, -160.5f, 3.5f, 1.255f},
                      {{}, {}, {-253.0f, 115.0f}, {}, {-167.0f, 21.4f}, {}, {}, {-169.0f, -95.0f}, {}, {}, {-108.0f, 134.0f},
                       {}, {}, {-78.0f, -60.0f}, {}}};

// Drops the slot and scale, so that the point to identify or carry from comes from the same Place
// that draws the organ.
Point At(const Place& p) { return {p.x, p.y}; }

void Setup(ClassBiology& game, int player, const Layout& l) {
    const bool two = game.TwoPlayers();
    ClassBiology::Player& rec = game.m_players[player];
    const int stage = rec.stage;
    if (two) {
        // Leaves before anything is changed. The pinning stage 0 is not part of the two-player
        // game.
        if (stage < 1 || stage > 14) return;
        // Instructions count from 0 while the stages start at 1: stage 1 gives 0 and stage 14
        // gives 13.
        rec.instruction = stage - 1;
    }
    // Listed from the last organ out to the first, so taking an organ away only means passing a
    // smaller count.
    const Place inside[] = {l.stomach, l.liver, l.gills};
    // The bonus point is looked up when the lambda is called, so only cutting stages index the
    // array.
    auto cut = [&] { Cut(game, player, ClassBiology::kPerch, l.bonus[stage]); };
    auto pins0 = [&] {
        if (!two) ShowPins(game, player, 0);
    };
    switch (stage) {
        case 0: {
            const Place items[] = {l.eyeLong};
            Items(game, player, 0, items);
            const Point pins[] = {{-15.0f, -162.0f}, {56.0f, -36.0f}, {-2.0f, 128.0f}};
            Pins(game, player, pins, 3);
            break;
        }
        case 1: {
            const Place items[] = {l.flap, l.eye};
            Items(game, player, 1, items);
            Identify(game, player, At(l.eye));
            break;
        }
        case 2: {
            const Place items[] = {l.eyeClose};
            Items(game, player, 2, items);
            cut();
            break;
        }
        case 3: {
            const Place items[] = {l.flap, l.eye};
            Items(game, player, 1, items);
            // The 1 is the eye's position in items, not its slot. Reordering items would make the
            // carry take the wrong picture.
            Carry(game, player, 1, kEye, At(l.eye), l.eye.scale);
            break;
        }
        case 4: {
            const Place items[] = {l.flap};
            Items(game, player, 1, items);
            cut();
            // This cut follows directly on a carry with no identifying stage between, so the dish
            // call is made here.
            DishOut(game, player);
            break;
        }
        case 5: {
            const Place items[] = {l.stomach, l.liver, l.gills, l.flap};
            Items(game, player, 1, items);
            // The flap is put last in items, which gives it index 3.
            Carry(game, player, 3, kSkinFlap, At(l.flap), l.flap.scale);
            pins0();
            break;
        }
        case 6:
        case 9:
        case 12: {
            // The count drops by one per organ: stage 6 gives 3 and finds the gills, 9 gives 2 for
            // the liver, 12 gives 1 for the stomach. Both flags are true as each of these stages
            // comes after a carry.
            FindLast(game, player, inside, 3 - (stage - 6) / 3, true, true);
            break;
        }
        case 7:
        case 10:
        case 13:
            CloseUp(game, player, stage == 7 ? l.gillsClose : stage == 10 ? l.liverClose : l.stomachClose,
                    ClassBiology::kPerch, l.bonus[stage], two ? -1 : 0);
            break;
        case 8:
        case 11:
        case 14:
            // Uses the same counts as the finding stage two steps earlier, so stage 11 gives 2 and
            // lifts the liver that stage 9 identified.
            LiftLast(game, player, inside, 3 - (stage - 8) / 3, two ? -1 : 0);
            break;
        default:
            break;
    }
}

constexpr int kId = ClassBiology::kOpIdentify, kPin = ClassBiology::kOpPin, kCutOp = ClassBiology::kOpCut,
              kTw = ClassBiology::kOpTweeze;
constexpr uint8_t kSnd = biokit::kIdentifySound;

// Row n belongs to case n in Setup. The carries before the last have the gross-out flag, and the
// final row has kLast.
constexpr Check kChecks[] = {
    {kPin, kClearPins}, {kId, kSnd},       {kCutOp, kNone}, {kTw, kGrossOut}, {kCutOp, kNone},
    {kTw, kGrossOut},   {kId, kSnd},       {kCutOp, kNone}, {kTw, kGrossOut}, {kId, kSnd},
    {kCutOp, kNone},    {kTw, kGrossOut},  {kId, kSnd},     {kCutOp, kNone},  {kTw, kLast},
};
// Keeps an empty row 0 so that stage numbers still index the table directly.
constexpr Check kChecks2P[] = {
    {},              {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd},     {kCutOp, kNone}, {kTw, kNone}, {kId, kSnd}, {kCutOp, kNone}, {kTw, kNone},
    {kId, kSnd},     {kCutOp, kNone}, {kTw, kLast},
};

}  // namespace cbperch

void ClassBiology::SetupPerchStage(int player) { cbperch::Setup(*this, player, cbperch::kOne); }
void ClassBiology::SetupPerchStage2P(int player) { cbperch::Setup(*this, player, cbperch::kTwo); }
void ClassBiology::CheckPerchAction(int player) { biokit::RunCheck(*this, player, cbperch::kChecks, 0); }
// The 1 is the first stage of the two-player game, the same lower bound that Setup tests.
void ClassBiology::CheckPerchAction2P(int player) { biokit::RunCheck(*this, player, cbperch::kChecks2P, 1); }

void ClassBiology::SetupPerchTextures() {
    static const Minigame::TexDef kTextures[] = {
        {0, "perch_long", nullptr},
        {1, "perch_close", nullptr},
        {2, "perch_guts", nullptr},
        {3, "perch_long_2p", nullptr},
        {4, "perch_guts_2p", nullptr},
        {5, "perch_eye", "perch_eye_x"},
        {6, "perch_skinflap", "perch_skinflap_x"},
        {7, "perch_gills", "perch_gills_x"},
        {8, "perch_liver", "perch_liver_x"},
        {9, "perch_stomach", "perch_stomach_x"},
    };
    // The 10 counts the rows of the table above.
    BioLoadTexturesSubsection(10, kTextures, "MG_BioPerch1", "MG_BioPerch2", "MG_BioPerch3", 4, 3, 0);
}
