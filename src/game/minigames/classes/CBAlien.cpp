// The alien's dissection: pinned, cut twice, the flaps opened and pinned,
// then the heart, the kidney, the spleen and the stomach.
#include "game/minigames/classes/BioScheme.h"
#include "game/minigames/classes/ClassBiology.h"

namespace {

namespace aldis = formats::dissection;

// Supplies the alien's textures and placements as constant tables and hands them to the shared
// scheme code, which does all the stage work. The texture table gives each picture a slot number,
// the scheme refers to flaps and organs by those numbers, and the member functions at the end pass
// the scheme on with the game and the player. Changing a slot therefore means changing the table,
// the organ constants and the flap list together.
const Minigame::TexDef kAlienTextures[] = {
    {0, "alien_long", nullptr},
    {1, "alien_close", nullptr},
    {2, "alien_guts", nullptr},
    {3, "alien_2p_long", nullptr},
    {4, "alien_2p_guts", nullptr},
    {5, "alien_flap_closed_r", "alien_flap_closed_r_x"},
    {6, "alien_flap_closed_l", "alien_flap_closed_l_x"},
    {7, "alien_flap_pinch_r", "alien_flap_pinch_r_x"},
    {8, "alien_flap_pinch_l", "alien_flap_pinch_l_x"},
    {9, "alien_flap_pull_r", "alien_flap_pull_r_x"},
    {10, "alien_flap_pull_l", "alien_flap_pull_l_x"},
    {11, "alien_flap_open_r", "alien_flap_open_r_x"},
    {12, "alien_flap_open_l", "alien_flap_open_l_x"},
    {13, "alien_heart", "alien_heart_x"},
    {14, "alien_kidney", "alien_kidney_x"},
    {15, "alien_spleen", "alien_spleen_x"},
    {16, "alien_stomach", "alien_stomach_x"}};

// These have to equal the organs' slot numbers in kAlienTextures; the scheme uses them as texture
// slots, not as organ numbers.
enum : int { kAlHeart = 13, kAlKidney = 14, kAlSpleen = 15, kAlStomach = 16 };

// Two lines and four organs make 17 stages, 0 to 16, with the heart at 5 to 7 and the stomach at
// 14 to 16. Flap slots alternate right and left, as the flap stage expects. The draw order
// reverses the lifting order, so the next organ to lift is on top. Each dishScale repeats the
// organ's body scale. The two-player board has no limb pins, shows organ 0, the heart, under the
// closed flaps while cutting, and maps stages 1 and 2 to instructions 0 and 1, but from stage 3 on
// to the stage's own number.
const bioscheme::Animal kAlienScheme{
    .flapTextures = {5, 6, 7, 8, 9, 10, 11, 12},
    .identifySound = false,
    .grossOut = false,
    .one =
        {
            .limbPins = {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}},
            .lineCount = 2,
            .lines = {{{8.0f, -168.0f}, {8.0f, 157.0f}, 0.0f, 14}, {{-44.5f, -143.5f}, {57.5f, -144.5f}, 0.0f, 7}},
            .flapClosed = {{-21.5f, -5.5f, 1.0f}, {33.0f, -5.5f, 1.0f}},
            .flapOpen = {{-69.5f, 9.0f, 1.0f}, {79.0f, 9.0f, 1.0f}},
            .flapGrab = {{-14.0f, -20.0f}, {29.0f, -20.0f}},
            .flapPinCount = 2,
            .flapPins = {{-121.0f, 26.0f}, {126.0f, 33.0f}},
            .organCount = 4,
            .organs = {{kAlHeart, {6.0f, -106.5f, 0.6f}, {3.5f, -14.0f, 2.5f}, &aldis::kAlienHeart, 18, {}, 0.6f},
                       {kAlKidney, {4.0f, -43.5f, 0.48f}, {20.0f, 1.5f, 1.42f}, &aldis::kAlienKidney, 34, {}, 0.48f},
                       {kAlSpleen, {4.5f, 11.5f, 0.49f}, {2.0f, -5.0f, 1.15f}, &aldis::kAlienSpleen, 34, {}, 0.49f},
                       {kAlStomach, {8.5f, 84.0f, 0.5f}, {6.0f, -75.0f, 1.65f}, &aldis::kAlienStomach, 28, {}, 0.5f}},
            .drawOrder = {3, 2, 1, 0},
        },
    .two =
        {
            .lineCount = 2,
            .lines = {{{-109.8f, -36.5f}, {-109.8f, 134.7f}, 0.0f, 11},
                      {{-164.6f, -26.9f}, {-82.4f, -26.9f}, 0.0f, 6}},
            .lineBonus = {{-195.0f, 10.0f}, {-168.0f, -68.0f}},
            .flapClosed = {{-138.5f, 53.5f, 0.355f}, {-99.0f, 54.0f, 0.365f}},
            .flapOpen = {{-164.0f, 52.5f, 0.355f}, {-81.5f, 56.0f, 0.365f}},
            .flapGrab = {{-136.26f, 64.8f}, {-89.18f, 61.5f}},
            .flapPinCount = 2,
            .flapPins = {{-182.8f, 50.5f}, {-51.0f, 51.5f}},
            .organCount = 4,
            .organs = {{kAlHeart, {-120.5f, 3.0f, 0.175f}, {-153.0f, 9.5f, 0.85f}, &aldis::kAlienHeart, 27,
                        {-104.0f, -107.0f}, 0.175f},
                       {kAlKidney, {-107.0f, 90.0f, 0.205f}, {-170.5f, 5.5f, 0.85f}, &aldis::kAlienKidney, 32,
                        {-121.0f, -123.0f}, 0.205f},
                       {kAlSpleen, {-99.0f, 39.0f, 0.135f}, {-182.5f, -0.5f, 0.85f}, &aldis::kAlienSpleen, 21,
                        {-91.0f, 98.0f}, 0.135f},
                       {kAlStomach, {-127.5f, 52.5f, 0.21f}, {-165.0f, 3.5f, 0.85f}, &aldis::kAlienStomach, 31,
                        {-74.0f, 0.0f}, 0.21f}},
            .drawOrder = {3, 2, 1, 0},
            .underFlaps = 0,
            .instructions = {0, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        },
};

}  // namespace

// The one- and two-player versions make the same call, because Setup asks the game which board
// applies.
void ClassBiology::SetupAlienStage(int player) { bioscheme::Setup(*this, kAlienScheme, player); }
void ClassBiology::SetupAlienStage2P(int player) { bioscheme::Setup(*this, kAlienScheme, player); }
// Check picks its board in the same way as Setup, so one scheme serves both versions here too.
void ClassBiology::CheckAlienAction(int player) { bioscheme::Check(*this, kAlienScheme, player); }
void ClassBiology::CheckAlienAction2P(int player) { bioscheme::Check(*this, kAlienScheme, player); }
void ClassBiology::SetupAlienTextures() {
    // The first argument is the number of entries in kAlienTextures, and the last three add up to
    // it (6 + 6 + 5 = 17), so adding or removing a texture means adjusting both.
    BioLoadTexturesSubsection(17, kAlienTextures, "MG_BioAlien1", "MG_BioAlien2", "MG_BioAlien3", 6, 6, 5);
}
