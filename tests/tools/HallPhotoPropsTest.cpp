// The photography lesson's boards in the hall and on the town square: each
// view's boards stand inside the place's space where the view's camera
// shows the lesson's points, turned to the camera; the town's plan makes a
// model of each; the script the disc carries for each place reads back as
// the same cameras and boards.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>
#include <string>

#include "formats/PhotoScenes.h"
#include "writers/formats/HallPhotoProps.h"
#include "writers/formats/SampleTown.h"

namespace {

using formats::PhotoPlace;
using formats::PhotoPlaceBoards;
using formats::PhotoPlaceView;
using formats::PhotoScene;

const PhotoPlace* const kPlaces[] = {&formats::HallPhotoPlace(), &formats::SquarePhotoPlace()};

constexpr float kPi = 3.14159265358979f;

// A point seen by a camera on the 640 x 480 screen, from the middle, with
// the given field of view across the width (degrees).
void Project(const formats::HallPhotoCamera& c, const float p[3], float fov, float& sx, float& sy) {
    float f[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
    const float fn = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f) v /= fn;
    // Right is forward x up, with z up; up is right x forward.
    float r[3] = {f[1], -f[0], 0.0f};
    const float rn = std::sqrt(r[0] * r[0] + r[1] * r[1]);
    r[0] /= rn;
    r[1] /= rn;
    const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const float d[3] = {p[0] - c.eye[0], p[1] - c.eye[1], p[2] - c.eye[2]};
    const float z = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    const float t = std::tan(0.5f * fov * kPi / 180.0f);
    sx = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / z / t * 320.0f;
    sy = -(d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / z / (t * 0.75f) * 240.0f;
}

TEST(HallPhotoProps, EachViewsBoardsStandInItsPlaceWhereItsCameraShowsItsPoints) {
    struct Space {
        float min[3], max[3], farthest;
    };
    // The hall's room; the square's paving (a board's middle above its half
    // height) up to a few metres from the eye.
    const Space spaces[] = {{{390.0f, -406.0f, 0.0f}, {410.0f, -394.0f, 4.5f}, 1e9f},
                            {{-1e4f, -1e4f, 0.33f}, {1e4f, 1e4f, 40.0f}, 7.01f}};
    for (int p = 0; p < 2; ++p) {
        const PhotoPlace& place = *kPlaces[p];
        const Space& space = spaces[p];
        for (int location = 0; location < formats::kPhotoLocations; ++location) {
            const formats::PhotoLocation* scene = PhotoScene(location);
            ASSERT_NE(scene, nullptr);
            for (int view = 1; view <= scene->count; ++view) {
                SCOPED_TRACE(std::string(place.script) + " location " + std::to_string(location) + " view " +
                             std::to_string(view));
                const auto boards = PhotoPlaceBoards(place, location, view);
                const formats::PhotoView& v = scene->views[view - 1];
                ASSERT_EQ(int(boards.size()), v.count);
                const formats::HallPhotoCamera camera = PhotoPlaceView(place, view);
                for (int i = 0; i < v.count; ++i) {
                    const auto& b = boards[size_t(i)];
                    float sx = 0.0f, sy = 0.0f;
                    Project(camera, b.pos, 65.0f, sx, sy);
                    EXPECT_NEAR(sx, v.objects[i].x, 0.5f) << b.model;
                    EXPECT_NEAR(sy, v.objects[i].y, 0.5f) << b.model;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_TRUE(b.pos[k] > space.min[k] && b.pos[k] < space.max[k]) << b.model << " axis " << k;
                    const float ex = camera.eye[0] - b.pos[0], ey = camera.eye[1] - b.pos[1],
                                ez = camera.eye[2] - b.pos[2];
                    EXPECT_LT(std::sqrt(ex * ex + ey * ey + ez * ez), space.farthest) << b.model;
                    // The picture's side (-y turned by the heading) faces the eye.
                    const float h = b.heading * kPi / 180.0f;
                    const float nx = std::sin(h), ny = -std::cos(h);
                    EXPECT_GT((nx * ex + ny * ey) / std::sqrt(ex * ex + ey * ey), 0.99f) << b.model;
                    EXPECT_EQ(b.model.rfind("ph" + std::to_string(location + 1) + "_", 0), 0u) << b.model;
                }
            }
        }
        EXPECT_TRUE(PhotoPlaceBoards(place, 3, 1).empty());
        EXPECT_TRUE(PhotoPlaceBoards(place, 0, 9).empty());
        EXPECT_TRUE(PhotoPlaceBoards(place, 0, 0).empty());
    }
}

TEST(HallPhotoProps, TheTownPlanMakesAModelOfEachBoard) {
    for (const std::string& name : formats::HallPhotoPropNames()) {
        const formats::TownModelEntry* e = formats::FindTownModel(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->txd, "town_photo") << name;
    }
    EXPECT_FALSE(formats::IsHallPhotoProp("ph1_nothing"));
}

// The hall's and the square's scripts read the generated chunks for their
// cameras and boards.
TEST(HallPhotoProps, TheGeneratedScriptsHoldTheCamerasAndEveryViewsBoards) {
    for (const PhotoPlace* place : kPlaces) {
        SCOPED_TRACE(place->script);
        const std::string text = formats::PhotoPlaceScriptText(*place);
        lua_State* L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), place->script), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        lua_getglobal(L, "PHOTO_VIEWS");
        EXPECT_EQ(int(lua_objlen(L, -1)), place->cameraCount);
        lua_rawgeti(L, -1, 2);
        lua_rawgeti(L, -1, 4);
        EXPECT_FLOAT_EQ(float(lua_tonumber(L, -1)), PhotoPlaceView(*place, 2).target[0]);
        lua_settop(L, 0);
        lua_getglobal(L, "PHOTO_BOARDS");
        for (int location = 0; location < formats::kPhotoLocations; ++location) {
            lua_rawgeti(L, 1, location + 1);
            EXPECT_EQ(int(lua_objlen(L, -1)), PhotoScene(location)->count);
            const int last = PhotoScene(location)->count;
            const auto boards = PhotoPlaceBoards(*place, location, last);
            lua_rawgeti(L, -1, last);
            EXPECT_EQ(lua_objlen(L, -1), boards.size());
            lua_rawgeti(L, -1, 1);
            lua_rawgeti(L, -1, 1);
            EXPECT_EQ(std::string(lua_tostring(L, -1)), boards[0].model);
            lua_rawgeti(L, -2, 3);
            EXPECT_NEAR(lua_tonumber(L, -1), boards[0].pos[1], 1e-3);
            lua_settop(L, 1);
        }
        lua_close(L);
    }
}

}  // namespace
