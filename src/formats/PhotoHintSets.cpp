/*
 * Maps a hint picture's name to its position within one location's set. Three name arrays are tied
 * to their dictionaries and lengths by kPhotoHintSets, and PhotoHintIndex picks a set by location
 * and scans it from the front. The position is the result, so reordering an array changes what
 * callers get.
 */
#include "formats/PhotoHintSets.h"

#include <cstring>

namespace formats {

namespace {

// The size is fixed: with fewer than 30 names the rest would be null, and strcmp in PhotoHintIndex
// would be handed a null pointer.
const char* const kBioHints[30] = {
    "Venus",      "Cat",        "Fox",          "Frog",        "Greenbook", "Cow",        "Torso",     "Brain",
    "Greenbeaker", "Mrslater",  "Ratstick",     "eye",         "protrait",  "falcon",     "brainstick", "fetus",
    "fish",       "hand",       "heartstick",   "jarhead",     "knee_poster", "microscope", "openbook", "pigeon",
    "redbeaker",  "skull",      "torso_poster", "yellowbeaker", "ape_skull", "goggles"};
const char* const kComHints[28] = {
    "Alien",        "Brain_suckersIV", "castle",    "death_robo",    "dragon",  "dragons_wing", "gargoyle",
    "Helicopter",   "hillside",        "laughing",  "Mr_Thongs",     "Personal_Patriot", "Plasma_Sword_bin",
    "Plasma_Swords", "Ray_Gun",        "Red_Dragon", "red_mask",     "red_truck", "Register",   "Rocket",
    "Spacecraft",   "Sword_bin",       "Ufo",       "viking_helmet", "warrior", "wizard_hat",   "Zarf",
    "Zarf_Sign"};
const char* const kRumHints[28] = {
    "rum_arcd",     "rum_bike",      "rum_book",      "rum_bxglv",     "rum_card",   "rum_chem",    "rum_cmra",
    "rum_fhat",     "rum_frsb",      "rum_ftbl",      "rum_gnme",      "rum_helm",   "rum_mail",    "rum_msct",
    "rum_ptgn",     "rum_skel",      "rum_sktb",      "rum_socr",      "rum_xmas",   "rum_bike_tire", "rum_cola",
    "rum_empty_bkr", "rum_engine",   "rum_frnt_tire", "rum_old_tire",  "rum_p_sign", "rum_prpl_bkr", "rum_pinup"};

}  // namespace

// Each count must equal its array's size, as it is the scan's only bound.
const PhotoHintSet kPhotoHintSets[3] = {
    {"MG_Photo2P_Bio", kBioHints, 30}, {"MG_Photo2P_Com", kComHints, 28}, {"MG_Photo2P_Rum", kRumHints, 28}};

// The match is exact, case included: "Fox" in location 0 gives 2, while "fox" gives -1.
int PhotoHintIndex(int location, const char* name) {
    if (location < 0 || location > 2 || name == nullptr) return -1;
    const PhotoHintSet& set = kPhotoHintSets[location];
    for (int i = 0; i < set.count; ++i) {
        if (std::strcmp(set.names[i], name) == 0) return i;
    }
    return -1;
}

}  // namespace formats
