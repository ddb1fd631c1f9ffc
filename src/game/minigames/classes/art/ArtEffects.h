#pragma once
// The art games' small 2D effects over the deck (sparks where a pencil
// marks a corner, soft explosions where an object dies, the respawn flash)
// and the label of the active power-up. Positions are deck units; each
// game draws them on its own deck rectangle (DeckFrame).
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "game/minigames/classes/art/ArtDeck.h"

class CTexture;

namespace art {

// A group of particles sharing a texture, colour and size.
class ParticleArray {
public:
    ParticleArray(unsigned count, CTexture* texture, const CRGBA& colour, float size);
    virtual ~ParticleArray() = default;
    // Whether the group lives on.
    virtual bool Update(unsigned ticks) = 0;
    virtual void Render(unsigned char alpha, const DeckFrame& frame) = 0;

    uint32_t m_uCount;
    CTexture* m_pTexture;
    CRGBA m_Colour;
    float m_fSize;
};

// Particles flying out from a centre, growing and fading at the end.
class ParticleRing : public ParticleArray {
public:
    struct SimpleParticle {
        CVector2D position;
        CVector2D velocity;  // deck units per tick
    };

    ParticleRing(unsigned count, CTexture* texture, const CRGBA& colour, float size, unsigned lifetime,
                 float growth);
    ~ParticleRing() override;
    ParticleRing(const ParticleRing&) = delete;
    ParticleRing& operator=(const ParticleRing&) = delete;

    // Spread scatters the start points; each particle ends about radius
    // from the centre.
    void BuildRing(const CVector2D& centre, float spread, float radius, float startAngle);
    bool Update(unsigned ticks) override;
    void Render(unsigned char alpha, const DeckFrame& frame) override;
    // The colour drawn at this age before the caller's alpha.
    CRGBA CurrentColour(unsigned char alpha) const;

    uint32_t m_uAge = 0;
    SimpleParticle* m_pParticles;
    uint32_t m_uLifetime;
    float m_fGrowth;
};

class EffectParticle {
public:
    virtual ~EffectParticle() = default;
    virtual bool Update(unsigned ticks) = 0;
    virtual void Render(unsigned char alpha, const DeckFrame& frame) = 0;
};

class FlashParticle : public EffectParticle {
public:
    FlashParticle(const CVector2D& position, CTexture* texture, const CRGBA& colour, float size,
                  unsigned lifetime);
    bool Update(unsigned ticks) override;
    void Render(unsigned char alpha, const DeckFrame& frame) override;

    CVector2D m_vPosition;
    CTexture* m_pTexture;
    CRGBA m_Colour;
    float m_fSize;
    uint32_t m_uAge = 0;
    uint32_t m_uLifetime;
};

// Owns the game's effects and deletes what it removes.
class EffectController {
public:
    explicit EffectController(DeckFrame frame = DeckFrame::OnePlayer());
    ~EffectController();
    EffectController(const EffectController&) = delete;
    EffectController& operator=(const EffectController&) = delete;

    void Reset();
    void Update(unsigned ticks);
    void Render(unsigned char alpha);
    void SpawnMarkSparks(const CVector2D& position, CTexture* texture);
    void SpawnSoftExplosion(const CVector2D& position, float spread, float size, CTexture* particleTexture,
                            CTexture* flashTexture);
    // Two-player: the flash where a pencil respawns (its ring stays
    // invisible).
    void RespawningExplosion(const CVector2D& position, float spread, float size, CTexture* particleTexture,
                             CTexture* flashTexture);
    // Takes ownership.
    void Add(EffectParticle* particle) { m_Particles.PushBack(particle); }
    void Add(ParticleArray* group) { m_Groups.PushBack(group); }

    DeckFrame m_Frame;
    DynamicSizeVector<EffectParticle*> m_Particles;
    DynamicSizeVector<ParticleArray*> m_Groups;
};

// The label of the active power-up: a pulsing icon with a coloured glow and
// the power-up's name, fading in, then out over its last 63 ticks.
class PowerUpHUD {
public:
    static constexpr unsigned kNameUnits = 25;
    enum FadeState : int32_t { FADE_STEADY = 0, FADE_IN = 1, FADE_OUT = 2 };

    // A name longer than kNameUnits is cut. player: two-player labels only.
    PowerUpHUD(CTexture* icon, const char16_t* name, CTexture* glow, const CRGBA& colour, float durationSeconds,
               unsigned short player = 0);

    // False once finished.
    bool Update(unsigned ticks);
    // The games pass (-100, -65): from the bottom centre of the screen.
    void Render(float x, float y, unsigned char alpha) const;

    CTexture* m_pIcon;
    char16_t m_szName[kNameUnits + 1] = {};
    CTexture* m_pGlow;
    CRGBA m_Colour;
    uint32_t m_uTicksLeft;
    uint32_t m_uAlpha = 0;
    int32_t m_nFadeState = FADE_IN;
    uint8_t m_bFinished = 0;
    float m_fSpinAngle = 0.0f;
    unsigned short m_uPlayer;
};

}  // namespace art
