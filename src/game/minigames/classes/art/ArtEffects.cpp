/*
 * Animates short-lived particles over the deck and the label of a timed power-up. The controller
 * owns heap objects of two families, moving groups and single flashes; the spawn methods build
 * them, an update ages them and deletes those that report their end, and a render draws the rest
 * on the controller's deck rectangle. Ages and lifetimes count ticks, of which 60 make a second.
 * The label stands apart from the controller: it keeps its own countdown and fade and is placed in
 * screen pixels.
 */
#include "game/minigames/classes/art/ArtEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"

namespace art {

namespace {
constexpr float kTwoPi = 6.2831853f;
// A full turn takes 90 ticks, or 1.5 seconds.
constexpr float kSpinStep = 0.0698132f;  // 4° a tick

// Multiplies two alphas on the 0 to 255 scale: 128 with 128 gives 64, and 255 leaves the other
// unchanged. The cap keeps a larger value from wrapping in the byte.
uint8_t Scaled(unsigned value, unsigned char alpha) { return uint8_t(std::min(255u, value * alpha / 255u)); }

// A square of the size centred on the position, the texture inset by half
// a texel.
void DrawParticle(const DeckFrame& frame, const CVector2D& position, float size, CTexture* texture,
                  const CRGBA& colour) {
    const CVector2D a = frame.ToScreen({position.x - size / 2.0f, position.y - size / 2.0f});
    const CVector2D b = frame.ToScreen({position.x + size / 2.0f, position.y + size / 2.0f});
    const float w = texture && texture->GetWidth() ? float(texture->GetWidth()) : 1.0f;
    const float h = texture && texture->GetHeight() ? float(texture->GetHeight()) : 1.0f;
    CSprite2d::DrawRect(a.x, a.y, b.x, b.y, texture, colour, CVector2D(0.5f / w, 0.5f / h),
                        CVector2D(1.0f - 0.5f / w, 1.0f - 0.5f / h));
}

// Centred on (x, y) in screen pixels.
void DrawCentred(float x, float y, float w, float h, CTexture* texture, const CRGBA& colour) {
    if (!texture) return;
    const float tw = texture->GetWidth() ? float(texture->GetWidth()) : 1.0f;
    const float th = texture->GetHeight() ? float(texture->GetHeight()) : 1.0f;
    CSprite2d::DrawRect(x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f, texture, colour,
                        CVector2D(0.5f / tw, 0.5f / th), CVector2D(1.0f - 0.5f / tw, 1.0f - 0.5f / th));
}
}  // namespace

// ---- Particles ----

ParticleArray::ParticleArray(unsigned count, CTexture* texture, const CRGBA& colour, float size)
    : m_uCount(count), m_pTexture(texture), m_Colour(colour), m_fSize(size) {}

// The particles get their positions and velocities in BuildRing, which has to run before the first
// update or render.
ParticleRing::ParticleRing(unsigned count, CTexture* texture, const CRGBA& colour, float size, unsigned lifetime,
                           float growth)
    : ParticleArray(count, texture, colour, size),
      m_pParticles(new SimpleParticle[count]),
      m_uLifetime(lifetime),
      m_fGrowth(growth) {}

ParticleRing::~ParticleRing() { delete[] m_pParticles; }

// Directions are spread evenly round the circle; a count of 4 with start angle 0 gives 0, 90, 180
// and 270 degrees. The random offset moves a start point by up to half the spread on each axis.
// Its length comes off the distance to travel: with radius 0.02, no offset and 60 ticks of life,
// the speed is about 0.00033 a tick. An offset longer than the radius turns the speed negative.
void ParticleRing::BuildRing(const CVector2D& centre, float spread, float radius, float startAngle) {
    const float life = m_uLifetime ? float(m_uLifetime) : 1.0f;
    for (unsigned i = 0; i < m_uCount; ++i) {
        const float a = startAngle + float(i) * kTwoPi / float(m_uCount);
        const float ox = spread * float((std::rand() % 256) - 128) / 256.0f;
        const float oy = spread * float((std::rand() % 256) - 128) / 256.0f;
        const CVector2D offset(ox, oy);
        m_pParticles[i].position = centre + offset;
        m_pParticles[i].velocity = CVector2D(std::cos(a), std::sin(a)) * ((radius - offset.Magnitude()) / life);
    }
}

bool ParticleRing::Update(unsigned ticks) {
    m_uAge += ticks;
    // The tick on which the age equals the lifetime still counts as alive, so the fade can reach 0
    // before the ring is removed.
    if (m_uAge > m_uLifetime) return false;
    for (unsigned i = 0; i < m_uCount; ++i) m_pParticles[i].position += m_pParticles[i].velocity * float(ticks);
    return true;
}

CRGBA ParticleRing::CurrentColour(unsigned char alpha) const {
    const float t = m_uLifetime ? float(m_uAge) / float(m_uLifetime) : 1.0f;
    CRGBA colour = m_Colour;
    // Fades over the last fifth of the life.
    if (t >= 0.8f) colour.alpha = uint8_t(std::clamp(float(colour.alpha) * (1.0f - t) / 0.2f, 0.0f, 255.0f));
    colour.alpha = Scaled(colour.alpha, alpha);
    return colour;
}

void ParticleRing::Render(unsigned char alpha, const DeckFrame& frame) {
    const float t = m_uLifetime ? float(m_uAge) / float(m_uLifetime) : 1.0f;
    // The size grows in a straight line with age: 0.04 with a growth of 0.5 ends at 0.06.
    const float size = m_fSize + m_fGrowth * m_fSize * t;
    const CRGBA colour = CurrentColour(alpha);
    for (unsigned i = 0; i < m_uCount; ++i) DrawParticle(frame, m_pParticles[i].position, size, m_pTexture, colour);
}

FlashParticle::FlashParticle(const CVector2D& position, CTexture* texture, const CRGBA& colour, float size,
                             unsigned lifetime)
    : m_vPosition(position), m_pTexture(texture), m_Colour(colour), m_fSize(size), m_uLifetime(lifetime) {}

bool FlashParticle::Update(unsigned ticks) {
    m_uAge += ticks;
    return m_uAge <= m_uLifetime;
}

void FlashParticle::Render(unsigned char alpha, const DeckFrame& frame) {
    CRGBA colour = m_Colour;
    // The unsigned subtraction is guarded so that an age past the lifetime gives 0 instead of
    // wrapping. At age 10 of 30, an alpha of 255 becomes 170; unlike a ring, a flash fades from
    // its first tick.
    const unsigned left = m_uLifetime > m_uAge ? m_uLifetime - m_uAge : 0;
    colour.alpha = Scaled(m_uLifetime ? colour.alpha * left / m_uLifetime : 0, alpha);
    DrawParticle(frame, m_vPosition, m_fSize, m_pTexture, colour);
}

// ---- EffectController ----

EffectController::EffectController(DeckFrame frame) : m_Frame(frame) {}

EffectController::~EffectController() { Reset(); }

// The vectors hold bare pointers, so the objects are deleted before the lists are emptied. The
// controller can be used again afterwards.
void EffectController::Reset() {
    for (EffectParticle* particle : m_Particles) delete particle;
    for (ParticleArray* group : m_Groups) delete group;
    m_Particles.Clear();
    m_Groups.Clear();
}

void EffectController::Update(unsigned ticks) {
    for (uint32_t i = 0; i < m_Particles.GetSize();) {
        if (m_Particles[i]->Update(ticks)) {
            ++i;
            continue;
        }
        delete m_Particles[i];
        // The index stays where it is after an erase, so the entry that moves into the slot is
        // still updated in this call.
        m_Particles.EraseNoResize(i);
    }
    for (uint32_t i = 0; i < m_Groups.GetSize();) {
        if (m_Groups[i]->Update(ticks)) {
            ++i;
            continue;
        }
        delete m_Groups[i];
        m_Groups.EraseNoResize(i);
    }
}

void EffectController::Render(unsigned char alpha) {
    // Rings go first, so that a flash at the same place lies over them.
    for (ParticleArray* group : m_Groups) group->Render(alpha, m_Frame);
    for (EffectParticle* particle : m_Particles) particle->Render(alpha, m_Frame);
}

namespace {
ParticleRing* Ring(unsigned count, CTexture* texture, const CRGBA& colour, float size, unsigned lifetime,
                   float growth, const CVector2D& centre, float spread, float radius, float startAngle) {
    // The ring is handed back ready to draw and belongs to whoever takes it; the spawn methods
    // pass it straight to Add.
    auto* ring = new ParticleRing(count, texture, colour, size, lifetime, growth);
    ring->BuildRing(centre, spread, radius, startAngle);
    return ring;
}
}  // namespace

// Two rings leave the same centre for one second. The four white sparks are smaller and end
// slightly farther out than the six blue ones.
void EffectController::SpawnMarkSparks(const CVector2D& position, CTexture* texture) {
    Add(Ring(6, texture, CRGBA(120, 180, 240, 255), 0.01f, 60, 0.5f, position, 0.01f, 0.02f, 0.0f));
    Add(Ring(4, texture, CRGBA(255, 255, 255, 255), 1.0f / 120.0f, 60, 0.5f, position, 0.01f, 0.025f, 0.0f));
}

void EffectController::SpawnSoftExplosion(const CVector2D& position, float spread, float size,
                                          CTexture* particleTexture, CTexture* flashTexture) {
    // The step is 9 degrees, half the 18 degrees between the particles of a ring of 20. Starting
    // the second ring at 9 and the third at 27 degrees puts both into the gaps of the first.
    const float step = kTwoPi / 40.0f;
    Add(Ring(20, particleTexture, CRGBA(150, 90, 0, 255), 0.04f, 60, 0.5f, position, spread, 0.75f * size, 0.0f));
    Add(Ring(20, particleTexture, CRGBA(255, 170, 0, 255), 1.0f / 30.0f, 60, 0.5f, position, spread, 0.8f * size,
             step));
    Add(Ring(20, particleTexture, CRGBA(255, 255, 220, 255), 0.02f, 60, 0.5f, position, spread, 0.8f * size,
             3.0f * step));
    Add(new FlashParticle(position, flashTexture, CRGBA(255, 255, 220, 255), size, 30));
}

void EffectController::RespawningExplosion(const CVector2D& position, float spread, float size,
                                           CTexture* particleTexture, CTexture* flashTexture) {
    // A base alpha of 0 stays 0 through the fade and scaling. The ring still lives for 180 ticks,
    // so it stays in the group list long after the 30-tick flash has gone.
    Add(Ring(6, particleTexture, CRGBA(150, 90, 0, 0), 0.02f, 180, 0.25f, position, spread, 0.75f * size, 0.0f));
    Add(new FlashParticle(position, flashTexture, CRGBA(255, 255, 220, 255), size, 30));
}

// ---- PowerUpHUD ----

PowerUpHUD::PowerUpHUD(CTexture* icon, const char16_t* name, CTexture* glow, const CRGBA& colour,
                       float durationSeconds, unsigned short player)
    : m_pIcon(icon),
      m_pGlow(glow),
      m_Colour(colour),
      m_uTicksLeft(durationSeconds > 0.0f ? uint32_t(durationSeconds * 60.0f) : 0),
      m_uPlayer(player) {
    // A null name leaves the label empty. The buffer starts zeroed and has one unit more than is
    // ever copied, so the text stays terminated even when cut.
    for (unsigned i = 0; name && name[i] && i < kNameUnits; ++i) m_szName[i] = name[i];
}

// The call on which the fade reaches 0 still returns true; the next one returns false.
bool PowerUpHUD::Update(unsigned ticks) {
    if (m_bFinished) return false;
    m_fSpinAngle += kSpinStep * float(ticks);
    // Alpha drops by 4 a tick, so a full 255 is down to 3 after 63 single ticks and ends on the
    // one after. A label created with 63 ticks or fewer skips the fade-in and finishes on its
    // first update.
    if (m_uTicksLeft <= 63) m_nFadeState = FADE_OUT;
    if (m_nFadeState == FADE_IN) {
        m_uAlpha += 4 * ticks;
        if (m_uAlpha > 255) {
            m_uAlpha = 255;
            m_nFadeState = FADE_STEADY;
        }
    } else if (m_nFadeState == FADE_OUT) {
        // Comparing before subtracting keeps the unsigned alpha from wrapping below 0.
        if (m_uAlpha < 4 * ticks) {
            m_uAlpha = 0;
            m_nFadeState = FADE_STEADY;
            m_bFinished = 1;
        } else {
            m_uAlpha -= 4 * ticks;
        }
    }
    m_uTicksLeft = m_uTicksLeft > ticks ? m_uTicksLeft - ticks : 0;
    return true;
}

void PowerUpHUD::Render(float x, float y, unsigned char alpha) const {
    const float a = float(m_uAlpha) / 255.0f;
    float k = 1.0f;
    // Shrinks from four times its size while it fades in.
    if (m_nFadeState == FADE_IN) k += 3.0f - 3.0f * a;
    // The icon swells and shrinks by a tenth. The same angle moves its centre round a circle of 5
    // pixels times the current scale.
    k *= 1.0f + 0.1f * std::cos(m_fSpinAngle);
    const float ax = x + float(SCREEN_WIDTH) / 2.0f, ay = y + float(SCREEN_HEIGHT);
    const float cx = ax + 5.0f * k * std::sin(m_fSpinAngle), cy = ay + 5.0f * k * std::cos(m_fSpinAngle);
    const uint8_t shown = uint8_t(std::clamp(a * float(alpha), 0.0f, 255.0f));
    if (m_pIcon)
        DrawCentred(cx, cy, k * float(m_pIcon->GetWidth()) * CSprite2d::s_gPAR_x,
                    k * float(m_pIcon->GetHeight()) * CSprite2d::s_gPAR_y, m_pIcon, CRGBA(128, 128, 128, shown));
    if (m_pGlow) {
        // The glow pulses by three tenths, a quarter turn out of step with the icon, on top of the
        // icon's own scale.
        const float k2 = k * (1.0f + 0.3f * std::cos(m_fSpinAngle + 1.5707963f));
        DrawCentred(cx, cy, k2 * float(m_pGlow->GetWidth()), k2 * float(m_pGlow->GetHeight()), m_pGlow,
                    CRGBA(m_Colour.red, m_Colour.green, m_Colour.blue, shown));
    }
    CFont::Reset();
    CFont::SetFontStyle(1);
    CFont::SetColor(CRGBA(255, 255, 255, shown));
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, alpha));
    CFont::ActuallySetScale(1.0f);
    // The italic flag (8) for this print only.
    const uint8_t flags = CFont::Details.flags;
    CFont::Details.flags = uint8_t(flags | CFontDetails::kItalic);
    CFont::PrintString(ax + 32.0f, ay - 12.0f, m_szName, true);
    CFont::Details.flags = flags;
}

}  // namespace art
