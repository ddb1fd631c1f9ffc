// The frog's dissection: pinned, cut three times, the flaps opened (and, for
// one player, pinned), then the heart, the stomach and the intestines.
#include "game/minigames/classes/BioScheme.h"
#include "game/minigames/classes/ClassBiology.h"

namespace {

using bioscheme::Place;
namespace frdis = formats::dissection;

// Supplies the frog's pictures and positions and passes them to the shared stage code. Setup and
// check read one constant scheme, which has separate data for one and two players, so both steps
// work from the same cuts and organs. Here the organ pictures come before the flap pictures, and
// the scheme refers to both by these slot numbers.
const Minigame::TexDef kFrogTextures[] = {
    {0, "frog_long", nullptr},         {1, "frog_close", nullptr},
    {2, "frog_guts", nullptr},         {3, "frog_2p_long", nullptr},
    {4, "frog_2p_guts", nullptr},      {5, "frog_heart", "frog_heart_x"},
    {6, "frog_stoma", "frog_stoma_x"}, {7, "frog_intes", "frog_intes_x"},
    {8, "frog_flap_r_closed", "frog_flap_r_closed_x"}, {9, "frog_flap_l_closed", "frog_flap_l_closed_x"},
    {10, "frog_flap_r_pinch", "frog_flap_r_pinch_x"},  {11, "frog_flap_l_pinch", "frog_flap_l_pinch_x"},
    {12, "frog_flap_r_pull", "frog_flap_r_pull_x"},    {13, "frog_flap_l_pull", "frog_flap_l_pull_x"},
    {14, "frog_flap_r_open", "frog_flap_r_open_x"},    {15, "frog_flap_l_open", "frog_flap_l_open_x"}};

// These must match the organ rows of the texture table. The flaps start right after them, at slot
// 8, where flapTextures begins.
enum : int { kFrHeart = 5, kFrStomach = 6, kFrIntestines = 7 };

// Each organ sits at the same index in both halves: heart 0, stomach 1, intestines 2. The draw
// order {2, 1, 0} therefore puts the intestines at the bottom and the heart, the first organ
// treated, on top. Two players have no flap pins, so flapPinCount is 0 and no positions are given.
// Their instruction list has 0 at index 5 and goes on with 4 at index 6, so it ends at 12. Counts
// such as lineCount and organCount are written by hand and must follow their lists.
const bioscheme::Animal kFrogScheme{
    .flapTextures = {8, 9, 10, 11, 12, 13, 14, 15},
    .identifySound = true,
    .grossOut = true,
    .one =
        {
            .limbPins = {{-54.0f, -120.0f}, {61.0f, -124.0f}, {-32.0f, 135.0f}, {29.0f, 122.5f}},
            .lineCount = 3,
            .lines = {{{-0.3f, -160.4f}, {-0.3f, 147.0f}, 0.0f, 10},
                      {{-82.1f, -93.8f}, {88.7f, -94.8f}, -22.0f, 10},
                      {{-80.3f, 107.1f}, {82.4f, 99.7f}, 18.0f, 8}},
            .flapClosed = {{-32.0f, -6.0f, 1.26f}, {39.5f, -8.0f, 1.26f}},
            .flapOpen = {{-130.5f, -11.5f, 1.26f}, {123.5f, -13.5f, 1.26f}},
            .flapGrab = {{-25.5f, 2.5f}, {27.0f, 2.5f}},
            .flapPinCount = 2,
            .flapPins = {{-134.0f, -20.0f}, {122.0f, -22.0f}},
            .organCount = 3,
            .organs = {{kFrHeart, {1.5f, -87.0f, 0.505f}, {5.5f, -17.5f, 1.16f}, &frdis::kFrogHeart, 22, {}, 0.505f},
                       {kFrStomach, {12.0f, 4.0f, 0.705f}, {20.0f, 32.5f, 1.48f}, &frdis::kFrogStomach, 42, {}, 0.705f},
                       {kFrIntestines, {3.0f, 60.0f, 0.715f}, {20.0f, -14.0f, 1.28f}, &frdis::kFrogIntestines, 36, {},
                        0.715f}},
            .drawOrder = {2, 1, 0},
        },
    .two =
        {
            .lineCount = 3,
            .lines = {{{-163.1f, -136.9f}, {-163.1f, 147.5f}, 0.0f, 10},
                      {{-243.0f, -68.5f}, {-78.0f, -69.5f}, -20.0f, 10},
                      {{-239.5f, 113.5f}, {-85.5f, 106.5f}, 16.0f, 8}},
            .lineBonus = {{-205.0f, 20.0f}, {-165.0f, -45.0f}, {-165.0f, 100.0f}},
            .flapClosed = {{-193.0f, 7.0f, 1.17f}, {-126.5f, 6.0f, 1.16f}},
            .flapOpen = {{-285.0f, 2.0f, 1.17f}, {-50.0f, 1.0f, 1.18f}},
            .flapGrab = {{-187.5f, 17.0f}, {-140.0f, 17.0f}},
            .flapPinCount = 0,
            .organCount = 3,
            .organs = {{kFrHeart, {-164.5f, -64.0f, 0.46f}, {-159.0f, 3.0f, 1.12f}, &frdis::kFrogHeart, 22,
                        {-159.0f, 30.0f}, 0.46f},
                       {kFrStomach, {-155.5f, 16.0f, 0.62f}, {-156.5f, 20.0f, 0.965f}, &frdis::kFrogStomach, 42,
                        {-220.0f, -60.0f}, 0.62f},
                       {kFrIntestines, {-162.0f, 69.0f, 0.655f}, {-153.5f, 7.0f, 0.945f}, &frdis::kFrogIntestines, 36,
                        {-153.5f, 25.0f}, 0.655f}},
            .drawOrder = {2, 1, 0},
            .instructions = {0, 0, 1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        },
};

}  // namespace

// Passes both halves of the scheme along with the game, and the shared code picks the one to use.
void ClassBiology::SetupFrogStage(int player) { bioscheme::Setup(*this, kFrogScheme, player); }
// Needs no data of its own: the two-player positions are in the scheme's second half.
void ClassBiology::SetupFrogStage2P(int player) { bioscheme::Setup(*this, kFrogScheme, player); }
// Checks against the same scheme that laid the stage out, so the two cannot drift apart when the
// data is edited.
void ClassBiology::CheckFrogAction(int player) { bioscheme::Check(*this, kFrogScheme, player); }
void ClassBiology::CheckFrogAction2P(int player) { bioscheme::Check(*this, kFrogScheme, player); }
// Loads the pictures under the slot numbers that the scheme uses for flaps and organs.
void ClassBiology::SetupFrogTextures() {
    // The first argument is the number of table rows, 16 for slots 0 to 15. A row added to the
    // table needs a higher count here.
    BioLoadTexturesSubsection(16, kFrogTextures, "MG_BioFrog1", "MG_BioFrog2", "MG_BioFrog3", 3, 4, 9);
}
