#pragma once
// The sky, drawn before the scene every frame: a gradient from the sky-top
// to the horizon colour that follows the camera's pitch and roll, a horizon
// band, up to three textured sky-dome layers (two rotating cloud layers and
// one drifting translucent one), then the moon and 200 stars by night. The
// sun is a corona.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CClump;
class CTexDictionary;
class CTexture;

struct SkyDomeLayer {
    std::string name;
    CClump* clump = nullptr;          // null when its files did not load
    CTexDictionary* textures = nullptr;
};

// The moon's values from "Config/hdt/moon.hdt"; all 0 until read.
struct MoonData {
    float size = 0.0f, shadowSize = 0.0f, left = 0.0f, right = 0.0f;
    int32_t cycleDays = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    CVector position{0.0f, 0.0f, 0.0f};   // from the camera
    CVector northStar{0.0f, 0.0f, 0.0f};  // from the camera
};

class Clouds {
public:
    static constexpr int kMaxSkyDomeLayers = 3;
    static constexpr int kNumStars = 200;
    static constexpr const char* kMoonFile = "Config/hdt/moon.hdt";

    static void Init();
    // Reads the moon file; a missing file changes nothing, a file with no
    // usable value is named and leaves the values as they were.
    static bool LoadMoonData();
    // A "SKY_DOME" line of the level file: the layer's dictionary and model
    // from "MODELS/SKYDOME/". A fourth layer is refused (said once).
    static bool LoadSkyDomeLayer(const char* name);
    // Drops every layer (a new level, tests).
    static void ClearSkyDome();

    static void RenderBackground(short topRed, short topGreen, short topBlue, short bottomRed, short bottomGreen,
                                 short bottomBlue, short alpha);
    static void RenderHorizon();
    static void RenderSkyDome();
    static void RenderMoonAndStars();

    // The moon's brightness before its colour (0 to 180, brightest at 3:00)
    // and the stars' (0 to 255) for minutes since midnight and the weather's
    // cover (the larger of cloud cover and fog).
    static float MoonBrightness(float minutes, float cover);
    static int StarBrightness(int hours, int minutes, float cover);
    // The phase offset of the moon's shadow.
    static float GetLunarValue(int daysPassed);

    static SkyDomeLayer g_SkyDome[kMaxSkyDomeLayers];
    static inline int g_iSkyDomeCount = 0;
    static inline float g_fSkyDomeRotZ = 0.0f;
    static inline float g_fSkyDomeOfsX = -180.0f;
    static inline CRGBA g_ColourTop, g_ColourBottom;
    static inline float g_fHorizonZ = 0.0f, g_fHorizonTilt = 0.0f;
    static inline CTexture* g_MoonMask = nullptr;
    static inline MoonData g_Moon;
    static inline float g_fStarCoorsX[kNumStars] = {}, g_fStarCoorsY[kNumStars] = {},
                        g_fStarCoorsZ[kNumStars] = {}, g_fStarSizes[kNumStars] = {};
    static inline std::atomic<bool> s_saidFourthLayer{false};
};
