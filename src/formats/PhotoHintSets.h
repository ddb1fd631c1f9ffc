#pragma once
// The photography lesson's texture dictionaries on the disc, members of the
// streaming archive: "MG_Photo2P_Common" with the flash, the polaroid, the
// hint card's frame and the viewfinder, and one hint set a location with
// the small picture of each object the lesson asks for. Every hint picture
// is read with the one mask "fox_x" of its set.
#include <cstddef>

namespace formats {

constexpr const char* kPhotoCommonDictionary = "MG_Photo2P_Common";
constexpr const char* kPhotoHintMask = "fox_x";

struct PhotoTextureName {
    const char* name;
    const char* mask;  // null: none
};
// The common dictionary's distinct pictures (the flash's "background"
// serves slots 0 to 15 of the lesson's list).
constexpr PhotoTextureName kPhotoCommonPictures[] = {
    {"background", nullptr},      {"star_sticker", "star_sticker_x"}, {"polaroid", "polaroid"},
    {"photomag", "photomag_x"},   {"new_frame", "new_frame_x"},       {"phot_frame", "phot_frame_x"},
    {"camera_target", "camera_target_x"}};

struct PhotoHintSet {
    const char* dictionary;
    const char* const* names;
    int count;
};
// By the lesson's location 0..2 (the script's 1..3).
extern const PhotoHintSet kPhotoHintSets[3];

// The index of a picture in a location's set; -1 when it has none.
int PhotoHintIndex(int location, const char* name);

}  // namespace formats
