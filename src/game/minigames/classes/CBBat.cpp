// The bat's dissection: pinned, cut three times, the flaps opened and
// pinned, then three organs: one player the heart, the liver and the lungs,
// two players the heart, the lungs and the liver.
#include "game/minigames/classes/BioScheme.h"
#include "game/minigames/classes/ClassBiology.h"

namespace {

namespace badis = formats::dissection;

// Describes the bat as data and leaves the play to shared code. One constant scheme holds a
// one-player and a two-player half, and the setup and check methods both pass that same scheme on
// with the player's number. Pictures are tied to it only by slot number: the scheme's flap and
// organ entries name slots of this table. A slot renumbered here must therefore change in the
// scheme too, and the textures must be set up under the same numbers.
const Minigame::TexDef kBatTextures[] = {
    {0, "bat_long", nullptr},
    {1, "bat_close", nullptr},
    {2, "bat_guts", nullptr},
    {3, "bat_2p_long", nullptr},
    {4, "bat_2p_guts", nullptr},
    {5, "bat_flap_closed_r", "bat_flap_closed_r_x"},
    {6, "bat_flap_closed_l", "bat_flap_closed_l_x"},
    {7, "bat_flap_pinch_r", "bat_flap_pinch_r_x"},
    {8, "bat_flap_pinch_l", "bat_flap_pinch_l_x"},
    {9, "bat_flap_pull_r", "bat_flap_pull_r_x"},
    {10, "bat_flap_pull_l", "bat_flap_pull_l_x"},
    {11, "bat_flap_open_r", "bat_flap_open_r_x"},
    {12, "bat_flap_open_l", "bat_flap_open_l_x"},
    {13, "bat_heart", "bat_heart_x"},
    {14, "bat_LUNGS", "bat_LUNGS_x"},
    {15, "bat_liver", "bat_liver_x"}};

// Slots of the organ pictures in the table above. They are not positions in the organ lists:
// drawOrder counts through those lists instead. With one player {1, 2, 0} picks organs[1], the
// liver, then the lungs, then the heart; with two players the list order differs, so {2, 1, 0} is
// needed to get the same stacking.
enum : int { kBaHeart = 13, kBaLungs = 14, kBaLiver = 15 };

// One player lifts the liver before the lungs: the lungs are the organ its
// last three stages treat.
const bioscheme::Animal kBatScheme{
    .flapTextures = {5, 6, 7, 8, 9, 10, 11, 12},
    .identifySound = true,
    .grossOut = true,
    .one =
        {
            .limbPins = {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}},
            .lineCount = 3,
            .lines = {{{8.0f, -168.0f}, {8.0f, 157.0f}, 0.0f, 14},
                      {{-44.5f, -143.5f}, {57.5f, -144.5f}, 0.0f, 7},
                      {{-31.5f, 134.0f}, {47.5f, 134.0f}, 0.0f, 6}},
            .flapClosed = {{-21.5f, -5.5f, 2.0f}, {33.0f, -5.5f, 2.0f}},
            .flapOpen = {{-69.5f, 9.0f, 2.0f}, {79.0f, 9.0f, 2.0f}},
            .flapGrab = {{-14.0f, -20.0f}, {29.0f, -20.0f}},
            .flapPinCount = 2,
            .flapPins = {{-121.0f, 26.0f}, {126.0f, 33.0f}},
            .organCount = 3,
            .organs = {{kBaHeart, {6.0f, -106.5f, 0.6f}, {3.5f, -14.0f, 2.5f}, &badis::kBatHeart, 21, {}, 0.6f},
                       {kBaLiver, {4.0f, -43.5f, 0.48f}, {20.0f, 1.5f, 1.42f}, &badis::kBatLiver, 30, {}, 0.49f},
                       {kBaLungs, {4.5f, 11.5f, 0.49f}, {2.0f, -5.0f, 1.15f}, &badis::kBatLungs, 24, {}, 0.49f}},
            // Liver, lungs, heart from the bottom.
            .drawOrder = {1, 2, 0},
        },
    .two =
        {
            .lineCount = 3,
            .lines = {{{-170.1f, -65.6f}, {-170.1f, 107.5f}, 0.0f, 11},
                      {{-208.2f, -58.7f}, {-126.8f, -58.7f}, 0.0f, 6},
                      {{-210.7f, 91.7f}, {-136.3f, 91.7f}, 0.0f, 6}},
            .lineBonus = {{-80.0f, 30.0f}, {-80.0f, 30.0f}, {-80.0f, 30.0f}},
            .flapClosed = {{-191.5f, 10.0f, 0.63f}, {-154.5f, 11.0f, 0.62f}},
            .flapOpen = {{-237.5f, 9.5f, 0.63f}, {-107.0f, 9.0f, 0.62f}},
            .flapGrab = {{-194.5f, 14.5f}, {-153.6f, 14.5f}},
            .flapPinCount = 2,
            .flapPins = {{-99.5f, 27.5f}, {-262.0f, 11.0f}},
            .organCount = 3,
            .organs = {{kBaHeart, {-173.5f, -18.0f, 0.2f}, {-160.0f, 9.5f, 0.94f}, &badis::kBatHeart, 21,
                        {-93.8f, -82.0f}, 0.2f},
                       {kBaLungs, {-174.0f, -6.5f, 0.29f}, {-163.5f, 15.5f, 0.81f}, &badis::kBatLungs, 30,
                        {-68.6f, -104.2f}, 0.29f},
                       {kBaLiver, {-178.5f, 37.0f, 0.2f}, {-159.0f, 12.0f, 0.94f}, &badis::kBatLiver, 24,
                        {-70.8f, -98.0f}, 0.2f}},
            // Liver, lungs, heart from the bottom.
            .drawOrder = {2, 1, 0},
            .instructions = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
        },
};

}  // namespace

// Hands over the whole scheme, not one half, so the choice between its one-player and two-player
// data falls to bioscheme::Setup.
void ClassBiology::SetupBatStage(int player) { bioscheme::Setup(*this, kBatScheme, player); }
// Makes the same call as the one-player method, because the scheme already carries both halves. A
// difference between the two games belongs in the scheme's data, not here.
void ClassBiology::SetupBatStage2P(int player) { bioscheme::Setup(*this, kBatScheme, player); }
// Must use the scheme that the setup used, since the order of cuts, flaps and organs being checked
// comes from it.
void ClassBiology::CheckBatAction(int player) { bioscheme::Check(*this, kBatScheme, player); }
void ClassBiology::CheckBatAction2P(int player) { bioscheme::Check(*this, kBatScheme, player); }
// The slot numbers in the table, not the scheme, settle which picture each flap and organ entry
// means.
void ClassBiology::SetupBatTextures() {
    // The 16 is the table's length, slots 0 to 15, and has to grow with it.
    BioLoadTexturesSubsection(16, kBatTextures, "MG_BioBat1", "MG_BioBat2", "MG_BioBat3", 4, 5, 7);
}
