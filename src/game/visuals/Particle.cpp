/*
 * Runs short-lived sprites whose behaviour comes from a config text read at start-up. Once FreeAll
 * has run, a particle sits on one singly linked list, either the free list or its system's active
 * list; AddParticle moves it to the active list and Update returns it through RemoveParticle when
 * it dies. CParticle::Initialise has to come first, because it loads the settings, threads the
 * free list and reads the textures; before that the free list is empty and AddParticle returns
 * null. Nothing is allocated per particle. Pausing stops creation and movement, while Render goes
 * on drawing what is live.
 */
#include "game/visuals/Particle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/Sprite.h"
#include "game/visuals/Weather.h"

namespace {

constexpr float kPi = 3.1415927f;

CParticle gParticleArray[CParticle::kPoolSize];

// The textures of the six systems in the "particle" dictionary: one, or
// the frames of an animated system.
struct SystemTextures {
    // Entries left out of an initialiser are null, and Initialise turns them into null textures.
    const char* names[tParticleSystemData::kMaxFrames];
};
// The row index is the system number, so the order must match the order of the systems in the
// config.
const SystemTextures kSystemTextures[formats::kParticleSystems] = {
    {{"rainsmall"}},
    {{"smokeII_3"}},
    {{"collisionsmoke"}},
    {{"cardebris_01", "cardebris_02", "cardebris_03", "cardebris_04"}},
    {{"smokeII_3"}},
    {{"rubber1", "rubber2", "rubber3", "rubber4", "rubber5"}},
};

bool Paused() { return CTimer::m_UserPause || CTimer::m_CodePause; }

// Uniform in [low, high).
float Uniform(float low, float high) { return low + (high - low) * (base::RandomReal() - 1.0e-7f); }

// The frame a system can show: not past its last frame, nor past the
// textures it has.
int ShownFrame(const tParticleSystemData& system, int frame) {
    // With lastFrame 3, a request for frame 7 gives 3; with lastFrame 9, the array bound caps it
    // at 4. Update asks for the current frame plus one, so an animation holds its last frame and
    // does not loop.
    const int last = std::min<int>(system.config.lastFrame, tParticleSystemData::kMaxFrames - 1);
    return std::clamp(frame, 0, last);
}

// Leaves m_colour and m_pNext alone: FreeAll relinks the particle itself, and AddParticle sets the
// colour before use.
void ResetParticle(CParticle& p) {
    p.m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
    p.m_vecVelocity = CVector(0.0f, 0.0f, 0.0f);
    p.m_nExpiry = 0;
    p.m_fSize = 0.2f;
    p.m_fSizeChange = 0.0f;
    p.m_fPrevScreenX = p.m_fPrevScreenY = 0.0f;
    p.m_nAlpha = 255;
    p.m_nFadeStep = 0;
    p.m_nFrame = 0;
    p.m_nFrameTimer = 0;
    p.m_nRotation = 0;
    p.m_nRotationSpeed = 0;
}

// True mixes the sprite with the background by its alpha; false adds it on top, which can only
// brighten.
void SetBlend(bool alpha) {
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(alpha ? QVLBLEND_SRCALPHA : QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(alpha ? QVLBLEND_INVSRCALPHA : QVLBLEND_ONE));
}

}  // namespace

void cParticleSystemMgr::Initialise() {
    // Clearing first means a failed read leaves default settings, not those of an earlier load.
    for (tParticleSystemData& s : mod_ParticleSystemManager) s.config = formats::ParticleSystemConfig{};
    const char* path = formats::kParticleConfigFile;
    std::vector<uint8_t> own;
    // The shared work buffer is used when it exists; otherwise a local one of the same size, which
    // lives until the parse below is done.
    uint8_t* buffer = _work_buff;
    if (buffer == nullptr) {
        own.resize(WORK_BUFF_SIZE);
        buffer = own.data();
    }
    const int size = CFileMgr::LoadFile(path, buffer, static_cast<int>(WORK_BUFF_SIZE), "r");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(path);
        std::fprintf(stderr, "%s: particle systems not read%s%s; no older particle is shown\n", path,
                     why.empty() ? "" : ": ", why.c_str());
    } else {
        LoadParticleText(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size), path);
    }
    // This drops the lists without giving their particles back to the free list, so FreeAll has to
    // follow, as it does in ReloadConfig.
    for (tParticleSystemData& s : mod_ParticleSystemManager) s.activeList = nullptr;
}

// Systems that the text does not reach go back to default settings. Only the settings change: live
// particles stay on their lists and follow the new values from the next Update.
int cParticleSystemMgr::LoadParticleText(const char* text, size_t size, const char* file) {
    const formats::ParticleConfig config = formats::ReadParticleConfig(text, size, file);
    for (int i = 0; i < formats::kParticleSystems; ++i) {
        mod_ParticleSystemManager[i].config =
            i < static_cast<int>(config.systems.size()) ? config.systems[size_t(i)] : formats::ParticleSystemConfig{};
    }
    for (const std::string& fault : config.faults) std::fprintf(stderr, "%s\n", fault.c_str());
    return static_cast<int>(config.faults.size());
}

void CParticle::Initialise() {
    MARROWFEN_TRACE("CParticle::Initialise");
    ReloadConfig();
    CTxdStore::PushCurrentTxd();
    // The dictionary is made current only for the reads below, and the push and pop restore
    // whichever one was current before. ReloadConfig does not come through here, so a reload keeps
    // the textures.
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("particle", false));
    for (int s = 0; s < formats::kParticleSystems; ++s) {
        for (int f = 0; f < tParticleSystemData::kMaxFrames; ++f) {
            const char* name = kSystemTextures[s].names[f];
            cParticleSystemMgr::mod_ParticleSystemManager[s].textures[f] =
                name != nullptr ? CTexture::Read(name) : nullptr;
        }
    }
    CTxdStore::PopCurrentTxd();
}

void CParticle::ReloadConfig() {
    cParticleSystemMgr::Initialise();
    FreeAll();
}

// Rebuilds the free list in array order across the whole pool, so any particle pointer held by a
// caller no longer refers to a live particle.
void CParticle::FreeAll() {
    for (tParticleSystemData& s : cParticleSystemMgr::mod_ParticleSystemManager) s.activeList = nullptr;
    m_pUnusedListHead = &gParticleArray[0];
    for (int i = 0; i < kPoolSize; ++i) {
        ResetParticle(gParticleArray[i]);
        gParticleArray[i].m_pNext = i + 1 < kPoolSize ? &gParticleArray[i + 1] : nullptr;
    }
}

// The particle is taken from the head of the free list but unlinked only at the end. Since
// RemoveParticle resets nothing, this must set every field, or a reused particle would carry over
// old values; a new field needs a line here too.
CParticle* CParticle::AddParticle(int system, const CVector& position, const CVector& velocity, float size,
                                  uint32_t rgba, int rotationSpeed, int frame) {
    MARROWFEN_TRACE("CParticle::AddParticle", system);
    if (Paused() || m_pUnusedListHead == nullptr || system < 0 || system >= formats::kParticleSystems) {
        return nullptr;
    }
    tParticleSystemData& data = cParticleSystemMgr::mod_ParticleSystemManager[system];
    const formats::ParticleSystemConfig& c = data.config;
    // Both sides are squared, which saves a square root: a setting of 2500 means a reach of 50
    // units. Zero means no limit.
    if (c.creationRangeSquared > 0.0f &&
        (CameraService().Position() - position).MagnitudeSqr() > c.creationRangeSquared) {
        return nullptr;
    }
    CParticle* p = m_pUnusedListHead;
    p->m_fSize = c.initialSize;
    p->m_fSizeChange = c.sizeChange;
    p->m_nExpiry = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(c.lifeSpan);
    p->m_nAlpha = c.initialAlpha;
    // The division drops the fraction: amount 10 with divisor 4 gives a step of 2, while amount 3
    // gives 0, and such a particle does not fade but lasts until its expiry.
    p->m_nFadeStep = c.fadeDivisor != 0 ? static_cast<int16_t>(c.fadeAmount / c.fadeDivisor) : c.fadeAmount;
    // A frame past the system's last would show a texture it lacks.
    p->m_nFrame = static_cast<uint8_t>(ShownFrame(data, frame));
    p->m_nFrameTimer = 0;
    // A reused particle starts with no screen position of its last owner.
    p->m_fPrevScreenX = p->m_fPrevScreenY = 0.0f;
    p->m_vecPosition = position;
    p->m_vecVelocity = velocity;
    const CRGBA colour(rgba);
    // The alpha passed in only chooses between the two colours. The opacity drawn is m_nAlpha,
    // which starts from the system's setting.
    p->m_colour = colour.alpha != 0 ? colour : CRGBA(c.red, c.green, c.blue, 0);
    p->m_nRotation = 0;
    p->m_nRotationSpeed = static_cast<int16_t>(rotationSpeed);
    // Half of the particles spin the other way.
    if ((base::Random() & 1) != 0) p->m_nRotationSpeed = static_cast<int16_t>(-p->m_nRotationSpeed);
    if (c.positionJitter != 0.0f) {
        const float j = c.positionJitter;
        p->m_vecPosition.x += j * Uniform(-1.0f, 1.0f);
        p->m_vecPosition.y += j * Uniform(-1.0f, 1.0f);
        if ((c.flags & kFlagJitterZ) != 0) p->m_vecPosition.z += j * Uniform(-1.0f, 1.0f);
    }
    if (c.velocityJitter != 0.0f) {
        const float j = c.velocityJitter;
        p->m_vecVelocity.x += j * Uniform(-1.0f, 1.0f);
        p->m_vecVelocity.y += j * Uniform(-1.0f, 1.0f);
        if ((c.flags & kFlagJitterZ) != 0) p->m_vecVelocity.z += j * Uniform(-1.0f, 1.0f);
    }
    // Comes after the system's size was set above, so a non-zero argument wins.
    if (size != 0.0f) p->m_fSize = size;
    m_pUnusedListHead = p->m_pNext;
    p->m_pNext = data.activeList;
    data.activeList = p;
    return p;
}

// The caller must pass the direct predecessor in this system's list, or null when the particle is
// its head; a wrong one would cut other particles off. The m_pNext link is overwritten, so a loop
// has to save it before calling.
void CParticle::RemoveParticle(CParticle* particle, CParticle* previous, int system) {
    tParticleSystemData& data = cParticleSystemMgr::mod_ParticleSystemManager[system];
    if (previous != nullptr) {
        previous->m_pNext = particle->m_pNext;
    } else {
        data.activeList = particle->m_pNext;
    }
    particle->m_pNext = m_pUnusedListHead;
    m_pUnusedListHead = particle;
}

CParticle* CParticle::FirstOf(int system) {
    return system >= 0 && system < formats::kParticleSystems
               ? cParticleSystemMgr::mod_ParticleSystemManager[system].activeList
               : nullptr;
}

// Walks the list on each call, as no count is kept. An unknown system gives 0.
int CParticle::CountOf(int system) {
    int n = 0;
    for (const CParticle* p = FirstOf(system); p != nullptr; p = p->m_pNext) ++n;
    return n;
}

void CParticle::Update() {
    MARROWFEN_TRACE("CParticle::Update");
    if (Paused()) return;
    const float dt = CTimer::ms_fTimeStep;
    // Raising the factor to the time step keeps damping independent of frame rate: 0.9 over a step
    // of 2 gives 0.81, the same as two steps of 1. Entry 0 means no damping.
    const float damping[7] = {1.0f,
                              std::pow(0.5f, dt),
                              std::pow(0.8f, dt),
                              std::pow(0.9f, dt),
                              std::pow(0.95f, dt),
                              std::pow(0.96f, dt),
                              std::pow(0.99f, dt)};
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int s = 0; s < formats::kParticleSystems; ++s) {
        tParticleSystemData& data = cParticleSystemMgr::mod_ParticleSystemManager[s];
        const formats::ParticleSystemConfig& c = data.config;
        CParticle* previous = nullptr;
        CParticle* p = data.activeList;
        while (p != nullptr) {
            CParticle* next = p->m_pNext;
            const CVector step = p->m_vecVelocity * dt;
            // Taken before wind, damping and gravity change the velocity, so their effect on the
            // position shows one update later.
            const CVector moved = p->m_vecPosition + step;
            CVector wind(0.0f, 0.0f, 0.0f);
            // A particle at rest is not moved by wind. With wind, factor and time step all 1, each
            // horizontal axis loses between about 0.0015 and 0.0025 of velocity.
            if (Weather::Wind > 0.0f && (step.x != 0.0f || step.y != 0.0f || step.z != 0.0f)) {
                const float scale = 0.002f * c.windFactor * dt;
                wind = CVector(-Weather::Wind * Uniform(0.75f, 1.25f) * scale,
                               -Weather::Wind * Uniform(0.75f, 1.25f) * scale, 0.0f);
                p->m_vecVelocity += wind;
            }
            // The expiry millisecond itself still counts as alive.
            bool dead = now > p->m_nExpiry || p->m_nAlpha == 0;
            if (!dead && (c.flags & kFlagStretch) == 0) {
                if (p->m_fSizeChange > 0.0f) {
                    // Growing particles grow faster as they move. With a change of 0.02 and a step
                    // 0.5 long, the size gains 0.03, or 0.04 in system 4, where the motion counts
                    // double. Shrinking ones lose a fixed amount per update and die below zero.
                    float m = std::max(wind.Magnitude(), step.Magnitude());
                    if (s == 4) m *= 2.0f;
                    p->m_fSize += p->m_fSizeChange * (1.0f + m);
                } else {
                    p->m_fSize += p->m_fSizeChange;
                }
                dead = p->m_fSize < 0.0f;
            }
            if (!dead) {
                p->m_vecVelocity *= damping[c.damping <= 6 ? c.damping : 0];
                const float g = c.gravity;
                // Gravity stops pulling once a limit is reached: with 0.01 a particle gains
                // downward speed until z velocity is -0.5 or lower. A negative value lifts
                // instead, so -0.02 stops at 0.1 upward.
                if ((g > 0.0f && p->m_vecVelocity.z > -50.0f * g) || (g < 0.0f && p->m_vecVelocity.z < -5.0f * g)) {
                    p->m_vecVelocity.z -= g * dt;
                }
                if (p->m_nFadeStep != 0) {
                    // The step applies per update, whatever the time step. A negative one raises
                    // the alpha, up to 255.
                    const int alpha = std::clamp(int(p->m_nAlpha) - int(p->m_nFadeStep), 0, 255);
                    p->m_nAlpha = static_cast<uint8_t>(alpha);
                    dead = alpha == 0;
                }
            }
            if (!dead) {
                if (c.frameDelay != 0) {
                    // The timer is tested before it counts, so with a delay of 3 it runs 0 to 4
                    // and the frame advances on every fifth update.
                    if (p->m_nFrameTimer > c.frameDelay) {
                        p->m_nFrameTimer = 0;
                        p->m_nFrame = static_cast<uint8_t>(ShownFrame(data, p->m_nFrame + 1));
                    } else {
                        ++p->m_nFrameTimer;
                    }
                }
                p->m_nRotation = static_cast<int16_t>(p->m_nRotation + p->m_nRotationSpeed);
                p->m_vecPosition = moved;
                // Moves on only past survivors; after a removal the earlier particle remains the
                // predecessor of the next one.
                previous = p;
            } else {
                RemoveParticle(p, previous, s);
            }
            p = next;
        }
    }
}

void CParticle::Render() {
    // Reset before the early return, so a frame without particles reports no draws.
    ms_nRotatedDrawn = ms_nPlainDrawn = 0;
    bool any = false;
    for (const tParticleSystemData& s : cParticleSystemMgr::mod_ParticleSystemManager) any = any || s.activeList;
    if (!any) return;
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    // Translucent sprites leave depth untouched so they do not cut holes in one another, while the
    // depth test still hides them behind solid scenery.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    SetBlend(true);
    bool alphaBlend = true;
    const float dt = CTimer::ms_fTimeStep;
    for (tParticleSystemData& data : cParticleSystemMgr::mod_ParticleSystemManager) {
        if (data.activeList == nullptr) continue;
        const formats::ParticleSystemConfig& c = data.config;
        const bool wantAlpha = (c.flags & kFlagAlphaBlend) != 0;
        // Blending changes only when a system differs from the one drawn before it.
        if (wantAlpha != alphaBlend) {
            SetBlend(wantAlpha);
            alphaBlend = wantAlpha;
        }
        QvlRenderStateSet(QVLRS_TEXTURE, data.textures[0]);
        for (CParticle* p = data.activeList; p != nullptr; p = p->m_pNext) {
            if (p->m_nAlpha == 0) continue;
            if (c.lastFrame != 0) QvlRenderStateSet(QVLRS_TEXTURE, data.textures[ShownFrame(data, p->m_nFrame)]);
            CVector screen;
            float ux = 0.0f, uy = 0.0f;
            if (!Sprite::CalcScreenCoords(p->m_vecPosition, &screen, &ux, &uy, true, p->m_fSize, p->m_fSize, true)) {
                continue;
            }
            // Drawn afresh at each render, so systems with these settings flicker in size, even
            // while paused.
            ux += c.widthGrowth * Uniform(0.1f, 1.0f);
            uy += c.heightGrowth * Uniform(0.1f, 1.0f);
            const CRGBA& col = p->m_colour;
            if (p->m_nRotation != 0) {
                Sprite::RenderOneXLUSprite_Rotate_Dimension(screen.x, screen.y, screen.z, p->m_fSize * ux,
                                                            p->m_fSize * uy, col.red, col.green, col.blue, 255,
                                                            float(p->m_nRotation) * kPi / 180.0f, p->m_nAlpha);
                ++ms_nRotatedDrawn;
            } else if ((c.flags & kFlagStretch) != 0) {
                float angle = 0.0f, length = 0.0f;
                if (p->m_fPrevScreenX != 0.0f) {
                    const float dx = screen.x - p->m_fPrevScreenX, dy = screen.y - p->m_fPrevScreenY;
                    length = std::sqrt(dx * dx + dy * dy);
                    // Angle of the motion on screen. A move of 3 across and 4 down has length 5
                    // and gives asin(0.6), about 0.64 radians; with 4 up instead, pi minus that
                    // gives about 2.50. A length of zero is kept out of the division.
                    angle = length > 0.0f ? std::asin(std::clamp(dx / length, -1.0f, 1.0f)) : 0.0f;
                    if (dy < 0.0f) angle = kPi - angle;
                    // Caps the streak by the particle's own speed, so a sudden camera turn does
                    // not draw a very long one.
                    length = std::min(length, 2.0f * p->m_vecVelocity.Magnitude() * dt * ux);
                }
                Sprite::RenderOneXLUSprite_Rotate_Dimension(screen.x, screen.y, screen.z, p->m_fSize * ux,
                                                            p->m_fSize * uy + c.stretch * length, col.red, col.green,
                                                            col.blue, 255, angle, p->m_nAlpha);
                ++ms_nRotatedDrawn;
                p->m_fPrevScreenX = screen.x;
                p->m_fPrevScreenY = screen.y;
            }
            if ((c.flags & kFlagFallStretch) != 0) {
                Sprite::RenderOneXLUSprite(screen.x, screen.y, screen.z, p->m_fSize * ux,
                                           uy * (p->m_fSize + c.stretch * std::fabs(10.0f * p->m_vecVelocity.z)),
                                           col.red, col.green, col.blue, 255, p->m_nAlpha);
            } else {
                Sprite::RenderOneXLUSprite(screen.x, screen.y, screen.z, p->m_fSize * ux, p->m_fSize * uy, col.red,
                                           col.green, col.blue, 255, p->m_nAlpha);
            }
            ++ms_nPlainDrawn;
        }
    }
    // Sets fixed values for later drawing and does not restore what was set before; fog, texture
    // addressing and the last texture stay as this function left them.
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    SetBlend(true);
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
}
