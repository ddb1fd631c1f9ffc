#pragma once
// Coronas: the camera-facing halos of the world's lights (the sun, lamps,
// vehicle lights, torches). Owners register a corona every frame they want
// it shown, under an identifier of their own; the table fades each in and
// out, tests it for line of sight and draws it additively after the scene,
// with lens flares for the sun and headlights.
#include <cstdint>

#include "base/Vector.h"

class CTexture;

struct RegisteredCorona {
    CVector position{0.0f, 0.0f, 0.0f};
    uint32_t identifier = 0;  // 0: a free entry
    CTexture* texture = nullptr;
    float size = 0.0f;   // already scaled by the time cycle's sprite size
    float angle = 0.0f;  // 0 to pi/2; only the streak reads it
    float range = 0.0f;
    float depthBias = 0.0f;
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t alpha = 0;      // this frame's target; 0 when not registered
    uint8_t intensity = 0;  // the faded brightness, moving towards alpha
    uint8_t flareType = 0;  // 0 none, 1 the sun's flares, 2 the headlights'
    bool registeredThisFrame = false;
    bool checkLineOfSight = false;
    bool offScreen = false;
    bool justCreated = false;  // spared the first update's freeing
    bool fadeNear = false;
    bool keepOffScreen = false;
    bool lineBlocked = false;  // the last line test's answer
    uint8_t linesUntilTest = 0;  // frames left before the line is tested again
};

class CCoronas {
public:
    static constexpr int kNumCoronas = 56;
    static constexpr int kNumTextures = 8;
    // Identifiers the sun takes; owners use others (vehicles their pool
    // slot, entity lights their pool and slot, torches a range of their own).
    static constexpr uint32_t kIdSunCore = 1, kIdSunFlare = 2;
    // A corona's line of sight is tested once in this many frames: its fade
    // takes many frames, so a later answer is not seen.
    static constexpr int kLineTestFrames = 4;

    static void Init();
    static void Update();
    static void DoSunAndMoon();
    static void Render(bool inMirror = false);
    // The scene lights' time-of-day colours are multiplied by it.
    static inline float LightsMult = 1.0f;

    // Registers or refreshes a corona for this frame. `furtherByte` is
    // accepted and not read.
    static void RegisterCorona(uint32_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                               const CVector& position, float size, float range, CTexture* texture, uint8_t flareType,
                               uint8_t lineOfSight, uint8_t furtherByte, float angle, bool fadeNear,
                               bool keepOffScreen, float depthBias);
    // The same with one of the eight corona textures by index.
    static void RegisterCorona(uint32_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                               const CVector& position, float size, float range, int texture, uint8_t flareType,
                               uint8_t lineOfSight, uint8_t furtherByte, float angle, bool fadeNear,
                               bool keepOffScreen, float depthBias);
    static void UpdateCoronaCoors(uint32_t id, const CVector& position, float range, float angle);

    // The entry of an identifier, null when it has none.
    static const RegisteredCorona* Find(uint32_t id);
    static int NumUsed();

    static RegisteredCorona aCoronas[kNumCoronas];
    static CTexture* gpCoronaTexture[kNumTextures];
    static const char aCoronaSpriteNames[kNumTextures][32];
};
