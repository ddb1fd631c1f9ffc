#pragma once
// The scene's fixed light set: one ambient light, two directional sky lights
// that follow the sun, and two custom lights the point-light code aims at
// single objects. Each frame sets their colours from the time of day; each
// entity draw chooses which are on and which ambient colour applies.
#include <cstdint>

#include "base/RGBAReal.h"
#include "base/Vector.h"

class CLight;
class NrWorld;

// What the game hands the scene lights once a frame.
struct SceneLightInputs {
    // The time cycle's ambient colours for buildings, peds and props, and its
    // two directional colours.
    RGBAReal worldAmbient{0.5f, 0.5f, 0.5f, 1.0f};
    RGBAReal pedAmbient{0.5f, 0.5f, 0.5f, 1.0f};
    RGBAReal propAmbient{0.5f, 0.5f, 0.5f, 1.0f};
    RGBAReal directional1{0.6f, 0.6f, 0.6f, 1.0f};
    RGBAReal directional2{0.3f, 0.3f, 0.3f, 1.0f};
    // The two time-cycle factors between which peds' ambient is scaled.
    float pedAmbientFactor[2] = {1.0f, 1.0f};
    float lightsMult = 1.0f;  // the corona light multiplier
    // A lightning flash is on, the camera is out of no-rain zones and the
    // area is outside.
    bool lightningFlash = false;
    CVector vectorToSun{0.0f, 0.0f, 1.0f};
    int32_t brightness = 256;  // the console brightness setting
};

class CQvlLights {
public:
    static constexpr int kMaxCustomLights = 2;

    // Red, green, blue, 0.0 to 1.0: the time-of-day tint of the pre-lit
    // shaders.
    static float ms_afTimeOfDayColour[3];

    static RGBAReal ms_aColours[2];
    static RGBAReal ms_worldAmbient;
    static RGBAReal ms_pedAmbient;
    static RGBAReal ms_propAmbient;
    static RGBAReal ms_skyColour1;
    static RGBAReal ms_skyColour2;
    static CLight* ms_pAmbient;
    static CLight* ms_pDirectional1;
    static CLight* ms_pDirectional2;
    static CLight* ms_apCustom[kMaxCustomLights];
    static float ms_afCustomStrength[kMaxCustomLights];
    static int32_t ms_nCustomLights;

    // Creates the five lights, adds them to the world and makes them the
    // light choice of atomic and clump draws; a second call only adds them
    // to the world again. False when memory is short.
    static bool Create(NrWorld* world);
    // Deletes the lights (shutdown and tests); the world must have forgotten
    // them first (NrWorld::Reset).
    static void Destroy();
    static void Enable(CLight* light, bool on);

    // Ambient on; directional 1 and 2 by mask bits 0 and 1; the custom
    // lights by bit 2.
    static void LightsUpload(uint32_t mask);
    static void SetWorldAmbientColors();
    static void SetPedsAmbientColors(float f);
    static void SetPropsAmbientColors(float f);
    static void DeActivateDirectional();
    static void AmbientColored(const RGBAReal* colour);
    static void Colored(const RGBAReal* colour);
    static void Blackout();
    static void SetSkyColors();
    static void WorldReplaceNormalLightsWithScorched(float v);
    static void WorldReplaceScorchedLightsWithNormal();
    // Uses a free custom light, or replaces the weakest one weaker than the
    // new light; a light weaker than both is ignored.
    static void AddCustomLight(const Vector3& direction, const RGBAReal& colour);
    static void RemoveAllCustomLights();
    // Once a frame before the world is drawn: colours from the time of day
    // (the render hooks' inputs), brightened by the brightness setting, and
    // the sky lights aimed away from the sun.
    static void SetLightsWithTimeOfDayColor();
    static void UpdateSkyLightDirection(const Vector3& d);

    // The inputs of the last SetLightsWithTimeOfDayColor.
    static SceneLightInputs ms_inputs;
};

inline CQvlLights g_qvlLights;
