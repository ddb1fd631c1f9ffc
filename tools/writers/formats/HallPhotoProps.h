#pragma once
// The photography lesson's props, for each place the lesson is played in
// the town: the Gullhouse hall (the desk's lesson) and the town square
// (the tournament's match). Each view of each location has a camera of
// the place; each object of the view is a board showing the object's hint
// picture, standing where that camera shows the object's point on the
// screen, a little before the wall (or the ground) the point falls on. The
// boards are put up by the place's script only while the view is shown,
// from a generated script that holds the cameras and the boards.
#include <string>
#include <vector>

#include "formats/TexDictionary.h"

namespace formats {

constexpr const char* kHallPhotoScript = "HallPhoto.lua";
constexpr const char* kSquarePhotoScript = "SquarePhoto.lua";

// The boards' model names, one a hint picture that a location's views
// show, location by location; each board's texture has its model's name.
// Every place's boards are the same models.
std::vector<std::string> HallPhotoPropNames();
bool IsHallPhotoProp(const std::string& name);
// A board's picture: the hint picture of its object.
TplPicture HallPhotoPicture(const std::string& name);

struct HallPhotoCamera {
    float eye[3], target[3];
};

// A place's cameras, the space its boards stand in (a box: a room's walls,
// floor and ceiling, or the ground under an open sky), how far before the
// box's side a board stands and how far from the eye it may stand at most.
struct PhotoPlace {
    const char* script;
    const char* heading;  // the generated script's opening comment
    const HallPhotoCamera* cameras;
    int cameraCount;
    float spaceMin[3], spaceMax[3];
    float beforeWall;
    float farthest;
};
const PhotoPlace& HallPhotoPlace();
const PhotoPlace& SquarePhotoPlace();

// The camera of view v (1..) of any location: the place's cameras taken in
// turn, from the first again after the last.
HallPhotoCamera PhotoPlaceView(const PhotoPlace& place, int view);

struct HallPhotoBoard {
    std::string model;
    float pos[3];
    float heading;  // degrees, its picture towards the camera
};
// View v's boards, in the view's object order; none outside the views.
std::vector<HallPhotoBoard> PhotoPlaceBoards(const PhotoPlace& place, int location, int view);

// The generated script's text: PHOTO_VIEWS[v] the camera of view v (eye
// then target), PHOTO_BOARDS[location][v] its boards (model, x, y, z,
// heading), locations 1..3 as the lesson numbers them.
std::string PhotoPlaceScriptText(const PhotoPlace& place);

}  // namespace formats
