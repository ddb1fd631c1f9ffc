#pragma once
// The photography lesson's props in the Gullhouse hall. Each view of each
// location has a camera in the hall; each object of the view is a board
// showing the object's hint picture, standing where that camera shows the
// object's point on the screen, a little before the wall the point falls
// on. The boards are put up by the hall's script only while the view is
// shown, from the generated script "HallPhoto.lua" that holds the
// cameras and the boards.
#include <string>
#include <vector>

#include "formats/TexDictionary.h"

namespace formats {

constexpr const char* kHallPhotoScript = "HallPhoto.lua";

// The boards' model names, one a hint picture that a location's views
// show, location by location; each board's texture has its model's name.
std::vector<std::string> HallPhotoPropNames();
bool IsHallPhotoProp(const std::string& name);
// A board's picture: the hint picture of its object.
TplPicture HallPhotoPicture(const std::string& name);

struct HallPhotoCamera {
    float eye[3], target[3];
};
// The camera of view v (1..) of any location: the hall's cameras taken in
// turn, from the first again after the last.
HallPhotoCamera HallPhotoView(int view);

struct HallPhotoBoard {
    std::string model;
    float pos[3];
    float heading;  // degrees, its picture towards the camera
};
// View v's boards, in the view's object order; none outside the views.
std::vector<HallPhotoBoard> HallPhotoBoards(int location, int view);

// The generated script's text: PHOTO_VIEWS[v] the camera of view v (eye
// then target), PHOTO_BOARDS[location][v] its boards (model, x, y, z,
// heading), locations 1..3 as the lesson numbers them.
std::string HallPhotoScriptText();

}  // namespace formats
