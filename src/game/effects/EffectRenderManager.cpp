/*
 * Draws particle systems as textured quads, two triangles to a particle. BeginRender derives the
 * camera's world frame from the view matrix and prepares unit sprite corners in it; Render then
 * sets up one system's texture, blending, colour and size, walks its particles and closes the
 * triangle batch. The settings live in shared static members, so the order matters: the fade and
 * the multipliers must be in place before the render infos are applied, and the corners are built
 * from the result. StateSetUp comes before the systems are drawn.
 */
#include "game/effects/EffectRenderManager.h"

#include <cmath>

#include "engine/render/device/NrRenderer.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/FxMaths.h"
#include "game/effects/particles/ParticleSystem.h"
#include "game/effects/particles/RenderInfos.h"
#include "game/visuals/TimeCycle.h"

namespace {

using fxmaths::Normalised;
using fxmaths::Turn;

// Source and destination factors of the three blend modes: additive, alpha
// blending, additive weighted by alpha.
constexpr QvlBlendFunction kBlend[3][2] = {
    {QVLBLEND_ONE, QVLBLEND_ONE}, {QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA}, {QVLBLEND_SRCALPHA, QVLBLEND_ONE}};

// The four corners of the rotated, rectangled or plain sprite (z 0).
void Corners(CVector out[4], bool rotation, bool rectangle, const float rect[4], float s, float c) {
    // The four values are distances from the sprite's centre, so two are negated below: rect {1,
    // 2, 3, 4} spans x from -4 to 2 and y from -3 to 1. The corner order is that of
    // SpriteCorners::Initialize, on which the texture corners rely.
    const float a = rect[3], b = rect[2], r = rect[1], q = rect[0];
    if (rectangle) {
        out[0] = CVector(-a, q, 0.0f);
        out[1] = CVector(-a, -b, 0.0f);
        out[2] = CVector(r, -b, 0.0f);
        out[3] = CVector(r, q, 0.0f);
    } else {
        out[0] = CVector(-1.0f, 1.0f, 0.0f);
        out[1] = CVector(-1.0f, -1.0f, 0.0f);
        out[2] = CVector(1.0f, -1.0f, 0.0f);
        out[3] = CVector(1.0f, 1.0f, 0.0f);
    }
    if (rotation) {
        for (int i = 0; i < 4; ++i) {
            // A copy is needed, as both new coordinates use the old x and y. With s 1 and c 0 the
            // corner (-1, 1) goes to (-1, -1).
            const CVector v = out[i];
            out[i] = CVector(c * v.x - s * v.y, s * v.x + c * v.y, 0.0f);
        }
    }
}

}  // namespace

// h is half the side. The order is top left, bottom left, bottom right, top right, and ms_uv and
// Quad use the same indices.
void EffectRenderManager::SpriteCorners::Initialize(float h) {
    corners[0] = CVector(-h, h, 0.0f);
    corners[1] = CVector(-h, -h, 0.0f);
    corners[2] = CVector(h, -h, 0.0f);
    corners[3] = CVector(h, h, 0.0f);
}
void EffectRenderManager::SpriteCorners::MultiplyXY(float s) {
    for (CVector& c : corners) c *= s;
}
void EffectRenderManager::SpriteCorners::CopySelfAndMultiply(SpriteCorners* out, float s) const {
    for (int i = 0; i < 4; ++i) out->corners[i] = corners[i] * s;
}
void EffectRenderManager::SpriteCorners::TransformNormals(SpriteCorners* out, const CMatrix& m) const {
    // Turned but not moved: corners stay offsets, to which Quad adds the particle's position.
    for (int i = 0; i < 4; ++i) out->corners[i] = Turn(m, corners[i]);
}

void EffectRenderManager::Reset() {
    ms_vecCamera = CVector();
    ms_pCamera = nullptr;
    ms_spriteFrame = CMatrix();
    ms_colourMultiply = CRGBA(255, 255, 255, 255);
    ms_colour = CRGBA(255, 255, 255, 255);
    ms_fSize = ms_fDistanceSizeMultiply = ms_fSizeMultiply = 1.0f;
    EnableUV(false);
    ms_bRectangle = ms_bRotation = false;
    ms_fSin = 0.0f;
    ms_fCos = 1.0f;
    ms_nFadePercent = 100;
    ms_bLit = false;
    ms_cameraCorners.Initialize(1.0f);
}

void EffectRenderManager::BeginRender(CCamera* camera) {
    ms_pCamera = camera;
    // A null camera leaves the frame and the camera position of the last view in place.
    if (camera != nullptr) BeginRenderFromView(camera->GetViewMatrix());
}

void EffectRenderManager::BeginRenderFromView(const CMatrix& viewMatrix) {
    SetupSpriteInverseMatrix(viewMatrix);
    // The inverse of the view matrix is the camera's frame in the world, so its position is the
    // eye. Distance sizing and the pseudo billboards measure from it.
    ms_vecCamera = ms_spriteFrame.pos;
}

void EffectRenderManager::SetupSpriteInverseMatrix(const CMatrix& viewMatrix) {
    ms_spriteFrame.Invert(&viewMatrix);
    // Any scale in the view matrix would otherwise carry over into the size of each sprite.
    ms_spriteFrame.right.Normalize();
    ms_spriteFrame.forward.Normalize();
    ms_spriteFrame.up.Normalize();
    SpriteCorners unit;
    unit.Initialize(1.0f);
    unit.TransformNormals(&ms_cameraCorners, ms_spriteFrame);
    ms_fSize = ms_fDistanceSizeMultiply = ms_fSizeMultiply = 1.0f;
    SetColor(CRGBA(255, 255, 255, 255));
}

// Lets the sprites lie in the given frame instead of facing the camera. ms_vecCamera is not
// touched, so distances are still taken from the real eye.
void EffectRenderManager::SetupSpriteInverseMatrixFaceEffect(const CMatrix& frame) {
    ms_spriteFrame = frame;
    SpriteCorners unit;
    unit.Initialize(1.0f);
    unit.TransformNormals(&ms_cameraCorners, ms_spriteFrame);
    ms_fSize = ms_fDistanceSizeMultiply = ms_fSizeMultiply = 1.0f;
    SetColor(CRGBA(255, 255, 255, 255));
}

void EffectRenderManager::StateSetUp(bool noZTest) {
    NrRenderer::RenderStateSet(QVLRS_ZTEST, reinterpret_cast<void*>(static_cast<intptr_t>(noZTest ? 0 : 1)));
    // Sprites are tested against the world's depth but write none of their own, so overlapping
    // ones blend instead of cutting each other out.
    NrRenderer::RenderStateSet(QVLRS_ZWRITE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    NrRenderer::RenderStateSet(QVLRS_ALPHAUPDATE, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    NrRenderer::RenderStateSet(QVLRS_FOGENABLE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    NrRenderer::RenderStateSet(QVLRS_TEXADDRESS, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    NrRenderer::RenderStateSet(QVLRS_CULLMODE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    // Only the alpha test is pushed, so StateRestore brings back that one state; the others stay
    // as set here.
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHATEST, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
}

void EffectRenderManager::StateRestore() { NrRenderer::PopRenderState(); }

void EffectRenderManager::SetDepthTest(bool on) {
    NrRenderer::RenderStateSet(QVLRS_ZTEST, reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)));
}

void EffectRenderManager::SetBlendMode(unsigned char mode) {
    // A mode outside the table falls back to additive blending.
    const QvlBlendFunction* f = kBlend[mode < 3 ? mode : 0];
    NrRenderer::RenderStateSetBlend(f[0], f[1]);
}

void EffectRenderManager::SetTexture(int index) {
    // Opens the triangle batch that RenderAccumulatedSprites closes at the end of Render.
    NrRenderer::DrawTri3dBegin(EffectTextureManager::GetTexture(index), nullptr, 0);
}

// Combines the colour with the system's multiplier, the fade and, for lit effects, the night
// factor. It reads these when called, so a later change to one of them has no effect until the
// next call.
void EffectRenderManager::SetColor(const CRGBA& c) {
    const int f = ms_nFadePercent;
    const uint8_t in[4] = {c.red, c.green, c.blue, c.alpha};
    const uint8_t m[4] = {ms_colourMultiply.red, ms_colourMultiply.green, ms_colourMultiply.blue, ms_colourMultiply.alpha};
    float out[4];
    // 25500 is 255 times 100, for the byte multiplier and the fade in percent: colour 200,
    // multiplier 128 and fade 50 give 1280000 / 25500, about 50.2, cut to 50.
    for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(m[k]) * (static_cast<float>(f) * static_cast<float>(in[k])) / 25500.0f;
    if (ms_bLit) {
        // Alpha is left out, so night darkens a lit effect without making it more transparent.
        for (int k = 0; k < 3; ++k) out[k] *= CTimeCycle::m_NightFactor;
    }
    auto byte = [](float v) { return static_cast<uint8_t>(static_cast<int>(v)); };
    ms_colour = CRGBA(byte(out[0]), byte(out[1]), byte(out[2]), byte(out[3]));
}

void EffectRenderManager::EnableUV(bool on) {
    // Turning it on changes nothing by itself; the corners then come from a UV render info.
    // Turning it off puts the whole texture back on the sprite.
    if (on) return;
    ms_uv[0] = CVector2D(0.0f, 1.0f);
    ms_uv[1] = CVector2D(0.0f, 0.0f);
    ms_uv[2] = CVector2D(1.0f, 0.0f);
    ms_uv[3] = CVector2D(1.0f, 1.0f);
}

// Applies the settings found in the list and leaves the rest as they are, so values from the
// system's own list still hold for a batch that does not override them.
void EffectRenderManager::DoSettingsFromCommonRenderInfos(const FXLinkedList& renderInfos) {
    for (FXNode* n = renderInfos.Head(); n != nullptr; n = n->m_pNext) {
        auto* r = static_cast<EffectResource*>(n);
        switch (EffectResourceFactory::GetEffectResourceType(r)) {
            case kResColorAndSize: {
                auto* info = static_cast<ColorAndSizeRenderInfo*>(r);
                SetColor(info->m_Colour);
                // Replaces the size rather than adding to it, so both multipliers must already
                // belong to this system.
                ms_fSize = info->m_fSize * ms_fDistanceSizeMultiply * ms_fSizeMultiply;
                break;
            }
            case kResRectangle2d: {
                auto* info = static_cast<Rectangle2dRenderInfo*>(r);
                ms_bRectangle = true;
                ms_rectangle[0] = info->m_fBottom;
                ms_rectangle[1] = info->m_fRight;
                ms_rectangle[2] = info->m_fTop;
                ms_rectangle[3] = info->m_fLeft;
                break;
            }
            case kResRotation: {
                auto* info = static_cast<RotationRenderInfo*>(r);
                ms_bRotation = true;
                ms_fSin = info->m_fSin;
                ms_fCos = info->m_fCos;
                break;
            }
            case kResUV: {
                auto* info = static_cast<UVRenderInfo*>(r);
                for (int i = 0; i < 4; ++i) ms_uv[i] = info->m_Corners[i];
                break;
            }
            default: break;
        }
    }
}

// The factor goes from 1 at the high detail distance to the definition's value at the low one:
// with distances 10 and 30 and a value of 3, a system at 20 gets 1 + 0.5 * 2 = 2.
float EffectRenderManager::FindPartileSystemDistanceSizeMultiply(const ParticleSystem* system) {
    const EffectFX* fx = system->m_pEffect;
    if (fx == nullptr || fx->m_pDefinition == nullptr) return 1.0f;
    const float d = (fx->m_Matrix.pos - ms_vecCamera).Magnitude();
    const float h = fx->m_pDefinition->m_fHighDetailDistance;
    const float l = fx->m_pDefinition->m_fLowDetailDistance;
    const float far = system->Definition().m_fDistanceSizeMultiply;
    if (d < h) return 1.0f;
    if (d > l) return far;
    // When both distances are equal there is no span to divide by, and the factor stays 1.
    const float k = l > h ? (d - h) / (l - h) : 0.0f;
    return 1.0f + k * (far - 1.0f);
}

void EffectRenderManager::PostApplySettings() {
    // The plain sprite's corners are already turned into the current frame, so scaling is enough.
    // A rotated or rectangled one is built flat first and turned last, so that its rotation
    // happens within the sprite's own plane.
    if (!ms_bRotation && !ms_bRectangle) {
        ms_cameraCorners.CopySelfAndMultiply(&ms_worldCorners, ms_fSize);
        return;
    }
    SpriteCorners plane;
    Corners(plane.corners, ms_bRotation, ms_bRectangle, ms_rectangle, ms_fSin, ms_fCos);
    plane.MultiplyXY(ms_fSize);
    plane.TransformNormals(&ms_worldCorners, ms_spriteFrame);
}

// Leaves the corners in the sprite's plane, because each pseudo billboard has axes of its own and
// turns them itself.
void EffectRenderManager::PostApplySettingsPseudo() {
    if (!ms_bRotation && !ms_bRectangle) {
        ms_planeCorners.Initialize(ms_fSize);
        return;
    }
    Corners(ms_planeCorners.corners, ms_bRotation, ms_bRectangle, ms_rectangle, ms_fSin, ms_fCos);
    ms_planeCorners.MultiplyXY(ms_fSize);
}

void EffectRenderManager::Quad(const CVector& p, const CVector* corners) {
    const uint32_t rgba = NrPackColour(ms_colour.red, ms_colour.green, ms_colour.blue, ms_colour.alpha);
    // Top left, bottom right, top right; bottom right, top left, bottom left.
    static constexpr int kOrder[6] = {0, 2, 3, 2, 0, 1};
    for (int i : kOrder) NrRenderer::DrawVertex3dSetAll(p + corners[i], ms_uv[i].x, ms_uv[i].y, rgba);
}

void EffectRenderManager::NormalBillboards(Particle** cursor, int count, const CMatrix* local) {
    PostApplySettings();
    // The cursor belongs to the caller and is left on the first particle not drawn, so the next
    // batch goes on from there. A list shorter than count ends the loop early.
    for (int i = 0; i < count && *cursor != nullptr; ++i) {
        const Particle* particle = *cursor;
        // Local particles are turned and moved by the effect's matrix; world ones are used as they
        // are.
        const CVector p = local != nullptr ? Turn(*local, particle->position) + local->pos : particle->position;
        Quad(p, ms_worldCorners.corners);
        *cursor = particle->next;
    }
}

void EffectRenderManager::PseudoBillboards(Particle** cursor, int count, const CMatrix* local) {
    PostApplySettingsPseudo();
    const float s = ms_fSize;
    for (int i = 0; i < count && *cursor != nullptr; ++i) {
        const Particle* particle = *cursor;
        CVector p = particle->position;
        CVector v = particle->velocity;
        if (local != nullptr) {
            p = Turn(*local, p) + local->pos;
            // A velocity is a direction, so it is turned but not moved.
            v = Turn(*local, v);
        }
        CVector d = Normalised(v);
        if (d.MagnitudeSqr() < 0.001f) d = Normalised(d * 100.0f);
        const CVector axis = -d;
        const CVector view = Normalised(p - ms_vecCamera);
        // x is square to both the direction of travel and the line of sight, and y is square to x
        // and the direction of travel. The quad therefore lies across the particle's path.
        const CVector x = Normalised(CrossProduct(axis, view));
        const CVector y = Normalised(CrossProduct(x, axis));
        CVector corners[4];
        for (int c = 0; c < 4; ++c) {
            const CVector& k = ms_planeCorners.corners[c];
            corners[c] = (x * k.x + y * k.y) * s;
        }
        Quad(p, corners);
        *cursor = particle->next;
    }
}

// Draws the particles in runs, each with its batch's settings. The particle list must be in batch
// order: with counts 3 and 2, the second batch starts at the fourth particle.
void EffectRenderManager::Batches(SpawnedInfoContainer* first, Particle** cursor, const CMatrix* local, bool pseudo) {
    for (SpawnedInfoContainer* batch = first; batch != nullptr;
         batch = static_cast<SpawnedInfoContainer*>(static_cast<EffectResource*>(batch->m_pNext))) {
        DoSettingsFromCommonRenderInfos(batch->m_RenderInfos);
        if (pseudo) {
            PseudoBillboards(cursor, batch->m_nCount, local);
        } else {
            NormalBillboards(cursor, batch->m_nCount, local);
        }
    }
}

void EffectRenderManager::Render(ParticleSystem* system) {
    const ParticleSystemDefinition& d = system->Definition();
    EffectFX* fx = system->m_pEffect;
    static CMatrix s_identity;
    CMatrix* matrix = fx != nullptr ? &fx->m_Matrix : &s_identity;
    // Kept so that a face effect, which replaces the shared frame, can put the camera's back for
    // the systems drawn after it.
    const CMatrix cameraFrame = ms_spriteFrame;
    if (d.IsFaceEffect()) {
        CMatrix frame;
        frame.right = -matrix->right;
        frame.forward = -matrix->up;
        frame.up = -matrix->forward;
        // Only the frame's axes turn the corners; positions come from the particles.
        frame.pos = CVector();
        SetupSpriteInverseMatrixFaceEffect(frame);
    }
    // A system can be drawn before its first step, so it is updated here once to have something to
    // show. One whose local time is still negative has not started and waits.
    if (!system->HasRunFirstUpdate() && system->GetLocalTime() >= 0.0f) system->Update(matrix);
    ms_bLit = fx != nullptr && fx->m_pDefinition != nullptr && fx->m_pDefinition->IsLit();
    ms_bRotation = false;
    ms_bRectangle = false;
    EnableUV(false);
    SetTexture(d.m_Texture.GetIndex());
    SetBlendMode(static_cast<unsigned char>(d.GetBlendMode()));
    // The fade must be known before the colours below are worked out. It is cut to a whole
    // percent, so 0.5 gives 50.
    ms_nFadePercent = static_cast<int>((fx != nullptr ? fx->m_fFadeAlpha : 1.0f) * 100.0f);
    SetColor(CRGBA(255, 255, 255, 255));
    ms_colourMultiply = system->GetParticleColorMultiply();
    ms_fSizeMultiply = system->GetParticleSizeMultiplyVariable();
    // A definition value of 1 gives 1 at every distance, so the distance is not worked out.
    ms_fDistanceSizeMultiply = d.m_fDistanceSizeMultiply != 1.0f ? FindPartileSystemDistanceSizeMultiply(system) : 1.0f;
    ms_fSize = ms_fDistanceSizeMultiply * ms_fSizeMultiply;
    DoSettingsFromCommonRenderInfos(system->RenderInfos());
    Particle* cursor = system->Head();
    // A null matrix tells the billboard functions that the particles are already in world space.
    const CMatrix* local = d.UsesWorldCoordinates() ? nullptr : matrix;
    // Systems with batches take settings and counts from them; the others draw their whole list
    // with the settings made above.
    if (SpawnedInfoContainer* first = system->FirstBatch()) {
        Batches(first, &cursor, local, d.IsPseudoBillboard());
    } else if (d.IsPseudoBillboard()) {
        PseudoBillboards(&cursor, system->GetParticleCount(), local);
    } else {
        NormalBillboards(&cursor, system->GetParticleCount(), local);
    }
    if (d.IsFaceEffect()) {
        // Back to the camera's frame.
        ms_spriteFrame = cameraFrame;
        SpriteCorners unit;
        unit.Initialize(1.0f);
        // The unit corners were built for the effect's frame, so they are rebuilt too; the frame
        // alone would leave later plain sprites facing the wrong way.
        unit.TransformNormals(&ms_cameraCorners, ms_spriteFrame);
    }
    RenderAccumulatedSprites();
}

void EffectRenderManager::RenderAccumulatedSprites() { NrRenderer::DrawTri3dEnd(); }
