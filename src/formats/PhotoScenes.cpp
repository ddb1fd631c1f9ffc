/*
 * Holds fixed tables of the objects in each view of three locations and hands out one location's
 * table by index. A view gives a real, the number of its entries and the entries themselves, each
 * an MGPH_ key, a picture name and two reals. The views are gathered into one array a location,
 * kScenes pairs each array with its length, and PhotoScene returns the chosen pair. Every picture
 * name here is also spelled, to the letter, in the PhotoHintSets list of the same location, as
 * PhotoHintIndex needs: "Zarf" in location 1 gives 26.
 */
#include "formats/PhotoScenes.h"

namespace formats {

namespace {

// Location 0 ("Bio" set), views 1..8.
const PhotoView kViewsBio[] = {
    {1.006f, 4, {
        {"MGPH_SKULL", "skull", 110.0f, 72.0f},
        {"MGPH_COWSKULL", "Cow", -79.0f, -71.0f},
        {"MGPH_PIGEON", "pigeon", 34.0f, 57.0f},
        {"MGPH_FOX", "Fox", 176.0f, 47.0f},
    }},
    {1.007f, 5, {
        {"MGPH_SLAWTER", "Mrslater", -106.0f, -35.0f},
        {"MGPH_FALCON", "falcon", -247.0f, 3.0f},
        {"MGPH_BNWPORTRAITS", "protrait", 99.0f, -117.0f},
        {"MGPH_GREENBEAKER", "Greenbeaker", 59.0f, 92.0f},
        {"MGPH_GREENBOOK", "Greenbook", 196.0f, 99.0f},
    }},
    {1.007f, 4, {
        {"MGPH_SKULL", "skull", -179.0f, 20.0f},
        {"MGPH_BNWPORTRAITS", "protrait", -58.8f, -79.0f},
        {"MGPH_GREENBEAKER", "Greenbeaker", 76.0f, 47.0f},
        {"MGPH_BRAINSTICK", "brainstick", 217.0f, 10.0f},
    }},
    {1.0085f, 4, {
        {"MGPH_BNWPORTRAITS", "protrait", -131.0f, -81.0f},
        {"MGPH_PIGEON", "pigeon", -48.0f, 57.0f},
        {"MGPH_HAND", "hand", 102.0f, 66.0f},
        {"MGPH_TORSO_POSTER", "torso_poster", 128.0f, -100.0f},
    }},
    {1.0085f, 6, {
        {"MGPH_FROG", "Frog", -194.0f, 52.0f},
        {"MGPH_EYE", "eye", -121.0f, -90.0f},
        {"MGPH_HAND", "hand", 183.0f, -64.0f},
        {"MGPH_GREENBEAKER", "Greenbeaker", 282.0f, -64.0f},
        {"MGPH_GREENBOOK", "Greenbook", 3.0f, 42.0f},
        {"MGPH_FALCON", "falcon", -170.0f, -74.0f},
    }},
    {1.003f, 4, {
        {"MGPH_APESKULL", "ape_skull", 118.0f, -110.0f},
        {"MGPH_GOGGLES", "goggles", 138.0f, -51.0f},
        {"MGPH_RATSTICK", "Ratstick", 83.0f, -22.0f},
        {"MGPH_CAT", "Cat", -170.0f, 30.0f},
    }},
    {1.0035f, 5, {
        {"MGPH_GREENBEAKER", "Greenbeaker", 145.0f, 14.0f},
        {"MGPH_CAT", "Cat", -112.0f, 63.0f},
        {"MGPH_BRAIN", "Brain", -228.0f, -88.0f},
        {"MGPH_EYE", "eye", 66.0f, -116.0f},
        {"MGPH_HAND", "hand", 62.0f, -38.0f},
    }},
    {1.006f, 5, {
        {"MGPH_TORSO_POSTER", "torso_poster", 140.0f, -102.0f},
        {"MGPH_FOX", "Fox", -166.0f, -77.0f},
        {"MGPH_CAT", "Cat", 59.0f, 93.0f},
        {"MGPH_FALCON", "falcon", 116.0f, -51.0f},
        {"MGPH_GREENBEAKER", "Greenbeaker", 242.0f, 42.0f},
    }},
};

// Location 1 ("Com" set), views 1..6.
const PhotoView kViewsCom[] = {
    {1.006f, 6, {
        {"MGPH_UFO", "Ufo", 15.0f, -111.0f},
        {"MGPH_ROBOT", "Zarf", -198.0f, 6.2f},
        {"MGPH_PLASMASWORD", "Plasma_Swords", 77.0f, 42.0f},
        {"MGPH_RAYGUN", "Ray_Gun", 175.0f, 9.0f},
        {"MGPH_ROCKET", "Rocket", 226.0f, 57.0f},
        {"MGPH_DEATHROBO", "death_robo", 200.0f, -90.0f},
    }},
    {1.0045f, 5, {
        {"MGPH_ROBOT", "Zarf", -147.0f, 41.0f},
        {"MGPH_SWORDBIN", "Sword_bin", 59.0f, 106.0f},
        {"MGPH_RAYGUN", "Ray_Gun", 137.0f, 26.0f},
        {"MGPH_ROCKET", "Rocket", 200.0f, 73.0f},
        {"MGPH_DEATHROBO", "death_robo", 146.0f, -81.0f},
    }},
    {1.005f, 5, {
        {"MGPH_ALIEN", "Alien", -103.0f, 73.0f},
        {"MGPH_DRAGONWING", "dragons_wing", -165.0f, -85.0f},
        {"MGPH_DRAGON", "dragon", -15.0f, 57.0f},
        {"MGPH_WIZARDHAT", "wizard_hat", 79.0f, 37.0f},
        {"MGPH_HILLSIDE", "hillside", 150.0f, 101.0f},
    }},
    {1.006f, 5, {
        {"MGPH_REDMASK", "red_mask", -112.0f, 16.0f},
        {"MGPH_VIKING", "viking_helmet", -80.0f, 86.0f},
        {"MGPH_HILLSIDE", "hillside", 113.0f, 43.0f},
        {"MGPH_WARRIOR", "warrior", 216.0f, -22.0f},
        {"MGPH_LAUGH", "laughing", 130.0f, -77.0f},
    }},
    {1.006f, 6, {
        {"MGPH_BRAINSUCKERS", "Brain_suckersIV", -134.0f, -48.0f},
        {"MGPH_PERSONALPARIOT", "Personal_Patriot", -32.0f, 68.0f},
        {"MGPH_REGISTER", "Register", 70.0f, 81.0f},
        {"MGPH_REDTRUCK", "red_truck", 173.0f, 27.0f},
        {"MGPH_CASTLE", "castle", 140.0f, 90.0f},
        {"MGPH_HELICOPTER", "Helicopter", 207.0f, -58.0f},
    }},
    {1.011f, 7, {
        {"MGPH_MRTHONGS", "Mr_Thongs", -157.0f, -75.0f},
        {"MGPH_REDDRAGON", "Red_Dragon", 51.0f, -34.0f},
        {"MGPH_GARGOYLE", "gargoyle", 241.0f, -49.0f},
        {"MGPH_CASTLE", "castle", 2.0f, 109.0f},
        {"MGPH_REDTRUCK", "red_truck", -153.0f, 20.0f},
        {"MGPH_HELICOPTER", "Helicopter", 22.0f, -103.0f},
        {"MGPH_SPACECRAFT", "Spacecraft", 146.0f, -99.0f},
    }},
};

// Location 2 ("Rum" set), views 1..7.
const PhotoView kViewsRum[] = {
    {1.002f, 5, {
        {"MGPH_SWEATER", "rum_xmas", -227.0f, -58.0f},
        {"MGPH_HELMET", "rum_helm", 109.0f, -113.0f},
        {"MGPH_FOOTBALL", "rum_ftbl", 110.0f, 25.0f},
        {"MGPH_CARNIVALHAT", "rum_fhat", 176.0f, 27.0f},
        {"MGPH_BMX", "rum_bike", 183.0f, 92.0f},
    }},
    {1.004f, 7, {
        {"MGPH_PURPLEBEAKER", "rum_prpl_bkr", -174.0f, 28.0f},
        {"MGPH_BOOKSTACK", "rum_book", 77.0f, 97.0f},
        {"MGPH_GLOVES", "rum_bxglv", 211.0f, 143.0f},
        {"MGPH_POTATOGUN", "rum_ptgn", -51.0f, 153.0f},
        {"MGPH_GNOME", "rum_gnme", 271.0f, 21.0f},
        {"MGPH_MAILBOX", "rum_mail", 161.0f, -29.0f},
        {"MGPH_RACER_ARCADE", "rum_arcd", -86.0f, -67.0f},
    }},
    {1.008f, 4, {
        {"MGPH_MASK", "rum_msct", -261.0f, 18.0f},
        {"MGPH_CARNIVALHAT", "rum_fhat", 32.0f, 45.0f},
        {"MGPH_PINUP", "rum_pinup", 168.0f, -79.0f},
        {"MGPH_BMX", "rum_bike", 86.0f, 98.0f},
    }},
    {1.0075f, 5, {
        {"MGPH_BIKEWHEEL", "rum_bike", -249.0f, 70.0f},
        {"MGPH_OLDWHEEL", "rum_old_tire", -104.0f, 14.0f},
        {"MGPH_COLAMACHINE", "rum_cola", 73.0f, -50.0f},
        {"MGPH_ENGINEBLOCK", "rum_engine", 244.0f, -45.0f},
        {"MGPH_GLOVES", "rum_bxglv", -9.0f, 106.0f},
    }},
    {1.006f, 4, {
        {"MGPH_ENGINEBLOCK", "rum_engine", -215.0f, -44.0f},
        {"MGPH_PSIGN", "rum_p_sign", 78.0f, -122.0f},
        {"MGPH_EMPTYBEAKER", "rum_empty_bkr", 230.0f, 49.0f},
        {"MGPH_BOOKSTACK", "rum_book", -24.0f, 46.0f},
    }},
    {1.009f, 4, {
        {"MGPH_RACER_ARCADE", "rum_arcd", -219.0f, -6.0f},
        {"MGPH_SWEATER", "rum_xmas", 66.0f, -16.0f},
        {"MGPH_SKELETON", "rum_skel", 243.0f, -27.0f},
        {"MGPH_CAMERA", "rum_cmra", 145.0f, 93.0f},
    }},
    {1.01f, 6, {
        {"MGPH_MAILBOX", "rum_mail", -277.7f, 6.1f},
        {"MGPH_GNOME", "rum_gnme", -172.0f, 61.0f},
        {"MGPH_SOCCER", "rum_socr", -37.0f, 84.0f},
        {"MGPH_SWEATER", "rum_xmas", -160.0f, -32.0f},
        {"MGPH_MASK", "rum_msct", 33.0f, -8.0f},
        {"MGPH_HELMET", "rum_helm", 92.0f, -111.0f},
    }},
};

// The order is the location index and matches kPhotoHintSets (Bio, Com, Rum), so one index selects
// both the views and their picture names; swapping rows in only one table would leave names that
// PhotoHintIndex answers with -1. The number is the count of views: a ninth view in kViewsBio
// needs the 8 raised to 9, or it stays out of the count. A view's own count must likewise follow
// its entries, as 4 does for the four of Bio view 1. The headings above number views from 1, so
// view 3 is index 2.
const PhotoLocation kScenes[kPhotoLocations] = {{kViewsBio, 8}, {kViewsCom, 6}, {kViewsRum, 7}};

}  // namespace

// Null for an index below 0 or from kPhotoLocations up, so a caller must test the result before
// using it. Otherwise the pointer leads into constant tables that live for the whole run: nothing
// is copied, and there is nothing to free. PhotoScene(1) leads to kViewsCom and its count of 6.
// Only the location is checked here; keeping a view index below the count is left to the caller,
// and the counts differ: index 7 is the last Bio view, while Com ends at 5 and Rum at 6.
const PhotoLocation* PhotoScene(int location) {
    return location >= 0 && location < kPhotoLocations ? &kScenes[location] : nullptr;
}

}  // namespace formats
