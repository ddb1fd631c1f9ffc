#include "writers/formats/HallPhotoProps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/PhotoHintSets.h"
#include "formats/PhotoScenes.h"
#include "writers/formats/SamplePhotoTextures.h"

namespace formats {

namespace {

// The hall's cameras, an eye and the point it looks at: about the room,
// each looking at a wall from a table's height.
const HallPhotoCamera kHallCameras[] = {
    {{400.0f, -401.0f, 2.0f}, {400.0f, -394.0f, 2.0f}},  {{404.0f, -400.0f, 2.0f}, {410.0f, -399.0f, 2.0f}},
    {{396.0f, -399.0f, 2.0f}, {390.0f, -400.0f, 2.0f}},  {{398.0f, -398.0f, 2.0f}, {398.0f, -406.0f, 2.0f}},
    {{392.0f, -402.0f, 2.0f}, {400.0f, -394.0f, 2.0f}},  {{408.0f, -396.0f, 2.0f}, {400.0f, -406.0f, 2.0f}},
    {{392.0f, -396.0f, 2.2f}, {410.0f, -404.0f, 1.8f}},  {{408.0f, -404.0f, 2.2f}, {390.0f, -396.0f, 1.8f}},
};

// The square's cameras round its middle, in front of the Gullhouse.
const HallPhotoCamera kSquareCameras[] = {
    {{-84.0f, -400.0f, 4.0f}, {-84.0f, -384.0f, 1.0f}},  {{-70.0f, -396.0f, 3.5f}, {-88.0f, -382.0f, 1.0f}},
    {{-98.0f, -396.0f, 3.5f}, {-80.0f, -382.0f, 1.0f}},  {{-84.0f, -368.0f, 4.0f}, {-84.0f, -384.0f, 1.0f}},
    {{-66.0f, -380.0f, 3.0f}, {-90.0f, -386.0f, 1.2f}},  {{-102.0f, -380.0f, 3.0f}, {-78.0f, -386.0f, 1.2f}},
    {{-76.0f, -410.0f, 6.0f}, {-86.0f, -380.0f, 0.5f}},  {{-92.0f, -358.0f, 6.0f}, {-82.0f, -388.0f, 0.5f}},
};

// The hall: its walls, floor and ceiling. The square: open, a board's
// middle no lower than its half height over the paving, and near enough
// to its camera to be made out.
const PhotoPlace kHall = {kHallPhotoScript,
                          "-- Made by the disc's builder: the photography lesson's cameras in the\n"
                          "-- hall and, for each location and view, the boards its objects are.\n",
                          kHallCameras, int(sizeof kHallCameras / sizeof kHallCameras[0]),
                          {390.0f, -406.0f, 0.0f}, {410.0f, -394.0f, 4.5f}, 0.6f, 1e9f};
const PhotoPlace kSquare = {kSquarePhotoScript,
                            "-- Made by the disc's builder: the photography match's cameras on the\n"
                            "-- town square and, for each location and view, the boards its objects\n"
                            "-- are.\n",
                            kSquareCameras, int(sizeof kSquareCameras / sizeof kSquareCameras[0]),
                            {-1e4f, -1e4f, 0.4f}, {1e4f, 1e4f, 40.0f}, 0.0f, 7.0f};

// The script camera's field of view across the screen's width (degrees)
// on the 640 x 480 screen: the player's default one, which the sample's
// globals set.
constexpr float kFieldOfView = 65.0f;
constexpr float kPi = 3.14159265358979f;

// The name of a location's board for a hint picture: "ph", the lesson's
// location number, "_" and the picture's name.
std::string BoardName(int location, const char* hint) { return "ph" + std::to_string(location + 1) + "_" + hint; }

struct Vec {
    float x, y, z;
};
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(const Vec& a) {
    const float n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return n > 0.0f ? Vec{a.x / n, a.y / n, a.z / n} : Vec{0.0f, 1.0f, 0.0f};
}

// Where the ray from the eye along d leaves the place's space.
float SpaceExit(const PhotoPlace& place, const Vec& eye, const Vec& d) {
    const float e[3] = {eye.x, eye.y, eye.z}, v[3] = {d.x, d.y, d.z};
    float t = 1e9f;
    for (int k = 0; k < 3; ++k) {
        if (v[k] > 1e-6f) t = std::min(t, (place.spaceMax[k] - e[k]) / v[k]);
        if (v[k] < -1e-6f) t = std::min(t, (place.spaceMin[k] - e[k]) / v[k]);
    }
    return t;
}

}  // namespace

std::vector<std::string> HallPhotoPropNames() {
    std::vector<std::string> names;
    for (int location = 0; location < kPhotoLocations; ++location) {
        const PhotoLocation* scene = PhotoScene(location);
        for (int v = 0; v < scene->count; ++v) {
            for (int i = 0; i < scene->views[v].count; ++i) {
                const std::string name = BoardName(location, scene->views[v].objects[i].hint);
                if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            }
        }
    }
    return names;
}

bool IsHallPhotoProp(const std::string& name) {
    const std::vector<std::string> names = HallPhotoPropNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TplPicture HallPhotoPicture(const std::string& name) {
    for (int location = 0; location < kPhotoLocations; ++location) {
        const PhotoHintSet& set = kPhotoHintSets[location];
        for (int i = 0; i < set.count; ++i)
            if (BoardName(location, set.names[i]) == name) return PhotoHintPicture(set.names[i], i);
    }
    return PhotoHintPicture(name.c_str(), 0);
}

const PhotoPlace& HallPhotoPlace() { return kHall; }
const PhotoPlace& SquarePhotoPlace() { return kSquare; }

HallPhotoCamera PhotoPlaceView(const PhotoPlace& place, int view) {
    const int n = place.cameraCount;
    return place.cameras[((view - 1) % n + n) % n];
}

std::vector<HallPhotoBoard> PhotoPlaceBoards(const PhotoPlace& place, int location, int view) {
    std::vector<HallPhotoBoard> boards;
    const PhotoLocation* scene = PhotoScene(location);
    if (scene == nullptr || view < 1 || view > scene->count) return boards;
    const HallPhotoCamera c = PhotoPlaceView(place, view);
    const Vec eye{c.eye[0], c.eye[1], c.eye[2]};
    const Vec forward = Unit(Sub({c.target[0], c.target[1], c.target[2]}, eye));
    const Vec right = Unit(Cross(forward, {0.0f, 0.0f, 1.0f}));
    const Vec up = Cross(right, forward);
    // Half the screen's width and height at a unit's distance.
    const float halfX = std::tan(0.5f * kFieldOfView * kPi / 180.0f), halfY = halfX * 480.0f / 640.0f;
    const PhotoView& v = scene->views[view - 1];
    for (int i = 0; i < v.count; ++i) {
        const float sx = v.objects[i].x / 320.0f * halfX, sy = -v.objects[i].y / 240.0f * halfY;
        const Vec d = Unit({forward.x + right.x * sx + up.x * sy, forward.y + right.y * sx + up.y * sy,
                            forward.z + right.z * sx + up.z * sy});
        const float t = std::max(0.5f, std::min(place.farthest, SpaceExit(place, eye, d) - place.beforeWall));
        HallPhotoBoard b;
        b.model = BoardName(location, v.objects[i].hint);
        b.pos[0] = eye.x + d.x * t;
        b.pos[1] = eye.y + d.y * t;
        b.pos[2] = eye.z + d.z * t;
        // The board's picture faces -y in its own space: turned to the eye.
        b.heading = std::atan2(eye.x - b.pos[0], -(eye.y - b.pos[1])) * 180.0f / kPi;
        boards.push_back(b);
    }
    return boards;
}

std::string PhotoPlaceScriptText(const PhotoPlace& place) {
    std::string text = std::string(place.heading) + "PHOTO_VIEWS = {\n";
    char line[160];
    for (int k = 0; k < place.cameraCount; ++k) {
        const HallPhotoCamera& c = place.cameras[k];
        std::snprintf(line, sizeof line, "    { %.2f, %.2f, %.2f, %.2f, %.2f, %.2f },\n", c.eye[0], c.eye[1], c.eye[2],
                      c.target[0], c.target[1], c.target[2]);
        text += line;
    }
    text += "}\nPHOTO_BOARDS = {\n";
    for (int location = 0; location < kPhotoLocations; ++location) {
        text += "    {\n";
        for (int view = 1; view <= PhotoScene(location)->count; ++view) {
            text += "        {";
            for (const HallPhotoBoard& b : PhotoPlaceBoards(place, location, view)) {
                std::snprintf(line, sizeof line, " { \"%s\", %.3f, %.3f, %.3f, %.1f },", b.model.c_str(), b.pos[0],
                              b.pos[1], b.pos[2], b.heading);
                text += line;
            }
            text += " },\n";
        }
        text += "    },\n";
    }
    return text + "}\n";
}

}  // namespace formats
