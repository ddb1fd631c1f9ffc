#pragma once
// The older particles: six systems described by "Config/PARTICLE.CFG"
// (exhaust, collision sparks, smoke and debris of the cars, a hurricane's
// splashes), drawn from a pool of 250, moved once a frame and drawn as
// screen-facing sprites.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "formats/ParticleConfig.h"

class CTexture;

// One system's settings as read, with its textures and its particles.
struct tParticleSystemData {
    formats::ParticleSystemConfig config;
    // The system's texture, or its animation frames (up to kMaxFrames).
    static constexpr int kMaxFrames = 5;
    CTexture* textures[kMaxFrames] = {};
    class CParticle* activeList = nullptr;
};

class cParticleSystemMgr {
public:
    // Reads "Config/PARTICLE.CFG" and empties every system's list. A file
    // that is missing leaves every system zero; faults are said, naming
    // file and line.
    static void Initialise();
    // The systems from a text (tests and tools read through it); the number
    // of faults said.
    static int LoadParticleText(const char* text, size_t size, const char* file);
    static inline tParticleSystemData mod_ParticleSystemManager[formats::kParticleSystems] = {};
};

class CParticle {
public:
    static constexpr int kPoolSize = 250;
    // Flag bits of a system.
    static constexpr uint32_t kFlagAlphaBlend = 0x4;
    static constexpr uint32_t kFlagStretch = 0x8;
    static constexpr uint32_t kFlagJitterZ = 0x20;
    static constexpr uint32_t kFlagFallStretch = 0x100;

    // The pool (once), the systems from their file and the textures of the
    // "particle" dictionary.
    static void Initialise();
    // The systems reread; every particle free and reset.
    static void ReloadConfig();
    // Every particle free and reset; the systems kept.
    static void FreeAll();
    static void Update();
    static void Render();
    // A particle of a system at a point, moving; a size of 0 takes the
    // system's, a colour (0xRRGGBBAA) with alpha 0 the system's default.
    // Null while the game is paused, when the pool is spent, when the
    // system is unknown or the point lies beyond the system's reach from
    // the camera.
    static CParticle* AddParticle(int system, const CVector& position, const CVector& velocity, float size,
                                  uint32_t rgba, int rotationSpeed, int frame);
    static void RemoveParticle(CParticle* particle, CParticle* previous, int system);
    // The particles of a system in list order (newest first).
    static CParticle* FirstOf(int system);
    static int CountOf(int system);
    // The draws of the last Render: rotated and plain sprites.
    static inline int ms_nRotatedDrawn = 0;
    static inline int ms_nPlainDrawn = 0;

    CVector m_vecPosition;
    CVector m_vecVelocity;
    float m_fSize = 0.2f;
    // Systems that stretch along their screen motion keep their last
    // screen position here (x 0: none yet); others change size by
    // m_fSizeChange.
    float m_fPrevScreenX = 0.0f;
    float m_fPrevScreenY = 0.0f;
    float m_fSizeChange = 0.0f;
    CRGBA m_colour;
    CParticle* m_pNext = nullptr;
    uint32_t m_nExpiry = 0;
    int16_t m_nFadeStep = 0;
    uint16_t m_nFrameTimer = 0;
    int16_t m_nRotationSpeed = 0;
    int16_t m_nRotation = 0;
    uint8_t m_nFrame = 0;
    uint8_t m_nAlpha = 255;

    static inline CParticle* m_pUnusedListHead = nullptr;
};
