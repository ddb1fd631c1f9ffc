/*
 * Draws ribbon trails behind moving things. Each trail keeps its latest samples, pairs of edge
 * points, in a ring; callers create a trail, keep its id, and feed it points. Update ages the
 * trails, narrows them and finishes fades, and Render turns the samples into blended quads,
 * optionally smoothed by a curve. An id that matches no trail is ignored, so callers may go on
 * using one after its slot has been taken over.
 */
#include "game/effects/MotionBlurManager.h"

#include <cmath>
#include <cstdio>

#include "base/Hash.h"
#include "base/Maths.h"
#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/FxMaths.h"

namespace {
// Squared distance: a new point less than 0.1 from the middle of the newest pair counts as near.
constexpr float kNearSquared = 0.01f;
}  // namespace

// The samples themselves are left alone; a point count of 0 puts them out of use. A fade countdown
// of -1 means no fade has been asked for.
void MotionBlur::Clear() {
    m_nId = 0;
    m_nPointCount = 0;
    m_nRingHead = 0;
    m_nLength = kMostSamples;
    m_fWidthPersistence = 1.0f;
    m_bFree = true;
    m_nFadeCountdown = -1;
    m_nAge = 0;
    m_Colour = RGBA{};
    m_pTexture = nullptr;
    m_fSlideOffset = 0.0f;
    m_nInterpolatedSteps = 0;
    m_nPriority = 2;
    m_nFlags = kAbsolute;
    m_vecCentre = CVector();
    m_fIntensityMultiply = 1.0f;
}

// Index 0 is the oldest sample. Until the ring is full the samples lie in order from 0; after that
// the head marks the oldest. With length 4 and head 1, samples 0 to 3 are read from slots 1, 2, 3
// and 0.
const MotionPoint& MotionBlur::Sample(int i) const {
    const int at = m_nPointCount < m_nLength ? i : (m_nRingHead + i) % m_nLength;
    return m_aSamples[at];
}

// Needs at least one sample. With length 4, a count of 2 and head 0 give slot 1; a full ring with
// head 1 gives slot 0; a full ring with head 0 gives -1, which wraps to slot 3.
MotionPoint& MotionBlur::Newest() {
    int at = (m_nRingHead + m_nPointCount) % m_nLength - 1;
    if (at < 0) at = m_nPointCount - 1;
    return m_aSamples[at];
}

MotionBlurManager::MotionBlurManager() : m_aTrails(new MotionBlur[kTrails]) {
    for (int i = 0; i < kTrails; ++i) m_aTrails[i].Clear();
}

MotionBlurManager* MotionBlurManager::getInstance() {
    // Allocated once and never deleted, so the pointer stays valid until the program ends.
    static MotionBlurManager* s_pInstance = new MotionBlurManager();
    return s_pInstance;
}

// Does not look at m_bFree: a killed trail keeps its id, and can still be found, until its slot is
// reused or cleared.
MotionBlur* MotionBlurManager::Find(int id) {
    MotionBlur* found = nullptr;
    for (int i = 0; i < kTrails; ++i)
        if (m_aTrails[i].m_nId == id) found = &m_aTrails[i];
    return found;
}

const MotionBlur* MotionBlurManager::GetMotionBlurWithID(int id) const {
    return const_cast<MotionBlurManager*>(this)->Find(id);
}

int MotionBlurManager::CreateMotionBlur(int length, float widthPersistence, RGBA colour, int priority) {
    if (length < 1 || length > MotionBlur::kMostSamples) {
        if (!m_bSaidLength)
            std::fprintf(stderr, "trails: a trail of %d samples asked for (1 to %d); refused\n", length,
                         MotionBlur::kMostSamples);
        m_bSaidLength = true;
        return -1;
    }
    const int id = ++m_nNextId;
    MotionBlur* slot = nullptr;
    for (int i = 0; i < kTrails && slot == nullptr; ++i)
        if (m_aTrails[i].m_bFree) slot = &m_aTrails[i];
    // With no slot free, a trail still in use is taken over. Its old id then finds nothing, so its
    // owner's further calls have no effect.
    if (slot == nullptr) {
        slot = &m_aTrails[0];
        for (int i = 0; i < kTrails; ++i)
            if (m_aTrails[i].m_nAge > slot->m_nAge && slot->m_nPriority <= priority) slot = &m_aTrails[i];
    }
    slot->Clear();
    slot->m_nPriority = priority;
    slot->m_bFree = false;
    slot->m_nId = id;
    slot->m_Colour = colour;
    // Maps 0 to 1 onto 0.97 to 1.0, the share of its own position an edge keeps at each update;
    // 0.5 gives 0.985. At 1.0 the trail keeps its width.
    slot->m_fWidthPersistence = 0.97f + 0.03f * widthPersistence;
    slot->m_nLength = length;
    slot->m_pTexture = m_pDefaultTexture;
    // Set here as well as in Update, so that a new trail can be drawn before the next update.
    m_bAnyActive = true;
    return id;
}

void MotionBlurManager::AddPointToMotionBlur(int id, CVector point, float halfWidth) {
    MotionBlur* trail = Find(id);
    if (trail == nullptr) return;
    // A first point has no direction of motion yet, so both edges start at the point itself, with
    // no width.
    if (trail->m_nPointCount == 0) {
        AddPointPairToMotionBlur(id, point, point);
        return;
    }
    MotionPoint& newest = trail->Newest();
    CVector middle = (newest.first + newest.second) * 0.5f;
    // Samples of a trail with a centre are stored relative to it, so the centre is added back to
    // compare with the world position.
    if (!trail->IsAbsolute()) middle = middle + trail->m_vecCentre;
    const CVector d = point - middle;
    const bool near = d.MagnitudeSqr() < kNearSquared;
    // Across the motion, facing the camera.
    const CVector n = fxmaths::Normalised(-d);
    const CVector r = fxmaths::Normalised(CrossProduct(n, point - EffectRenderManager::GetCameraPosition()));
    const CVector first = point + r * halfWidth;
    const CVector second = point - r * halfWidth;
    if (near) {
        // The newest pair is written directly here, so the centre has to be taken off by hand.
        // AddPointPairToMotionBlur does that itself, which is why it gets the world positions
        // below.
        const CVector shift = trail->IsAbsolute() ? CVector() : trail->m_vecCentre;
        newest.first = first - shift;
        newest.second = second - shift;
    }
    AddPointPairToMotionBlur(id, first, second);
}

void MotionBlurManager::AddPointPairToMotionBlur(int id, CVector first, CVector second) {
    // Recorded in world coordinates, before the centre is taken off, and even when the id is
    // unknown.
    m_vecLastFirstEdge = first;
    MotionBlur* trail = Find(id);
    if (trail == nullptr) return;
    if (!trail->IsAbsolute()) {
        first = first - trail->m_vecCentre;
        second = second - trail->m_vecCentre;
    }
    if (trail->m_nPointCount < trail->m_nLength) {
        trail->m_aSamples[trail->m_nPointCount++] = MotionPoint{first, second};
        return;
    }
    // In a full ring the head moves on and the slot it has just left, the oldest sample, takes the
    // new pair. With length 4 and head 3, the head becomes 0 and the pair goes to slot (4 + 0 - 1)
    // % 4 = 3.
    trail->m_nRingHead = trail->m_nRingHead + 1 == trail->m_nLength ? 0 : trail->m_nRingHead + 1;
    trail->m_aSamples[(trail->m_nLength + trail->m_nRingHead - 1) % trail->m_nLength] = MotionPoint{first, second};
}

void MotionBlurManager::KillFadeMotionBlur(int id) {
    MotionBlur* trail = Find(id);
    // The second update from here frees the trail. A fade already under way is not started again,
    // so repeated calls cannot keep a trail alive.
    if (trail != nullptr && !trail->m_bFree && trail->m_nFadeCountdown < 0) trail->m_nFadeCountdown = 2;
}

void MotionBlurManager::KillInstantMotionBlur(int id) {
    if (MotionBlur* trail = Find(id)) trail->m_bFree = true;
}

void MotionBlurManager::SetInterpolatedSteps(int id, int steps) {
    MotionBlur* trail = Find(id);
    if (trail == nullptr) return;
    // Tested against the full length rather than the present count, so the steps still fit when
    // the ring has filled. Ten samples with 4 steps draw 4 * 9 + 1 = 37 points.
    if (steps < 0 || steps * (trail->m_nLength - 1) + 1 > kMostDrawnPoints) {
        if (!m_bSaidSteps)
            std::fprintf(stderr, "trails: %d steps between %d samples draw more than %d points; refused\n", steps,
                         trail->m_nLength, kMostDrawnPoints);
        m_bSaidSteps = true;
        return;
    }
    trail->m_nInterpolatedSteps = steps;
}

void MotionBlurManager::SetColor(int id, RGBA colour) {
    if (MotionBlur* trail = Find(id)) trail->m_Colour = colour;
}

void MotionBlurManager::MotionBlurSetSlideOffset(int id, float offset) {
    if (MotionBlur* trail = Find(id)) trail->m_fSlideOffset = offset;
}

void MotionBlurManager::MotionBlurSetIntensityMultiply(int id, float intensity) {
    if (MotionBlur* trail = Find(id)) trail->m_fIntensityMultiply = intensity;
}

void MotionBlurManager::MotionBlurSetTextureByEffectTextureID(int id, int textureIndex) {
    if (MotionBlur* trail = Find(id)) trail->m_pTexture = EffectTextureManager::GetTexture(textureIndex);
}

// From here on samples are stored relative to the centre, so moving it carries the whole trail
// along. Samples already stored are not converted, so the centre belongs before the first point.
void MotionBlurManager::MotionBlurSetCenterPosition(int id, const CVector& centre) {
    if (MotionBlur* trail = Find(id)) {
        trail->m_nFlags = static_cast<uint8_t>(trail->m_nFlags & ~MotionBlur::kAbsolute);
        trail->m_vecCentre = centre;
    }
}

void MotionBlurManager::Update() {
    m_bAnyActive = false;
    for (int i = 0; i < kTrails; ++i) {
        MotionBlur& t = m_aTrails[i];
        if (t.m_bFree) continue;
        const float w = t.m_fWidthPersistence;
        if (w != 1.0f) {
            for (int k = 0; k < t.m_nPointCount; ++k) {
                MotionPoint& p = t.m_aSamples[k];
                // The second edge is pulled towards the first edge's new position, not its old
                // one. At 0.97, edges at 0 and 1 become 0.03 and 0.9709, so the width shrinks to
                // 0.9409.
                p.first = p.first * w + p.second * (1.0f - w);
                p.second = p.second * w + p.first * (1.0f - w);
            }
        }
        m_bAnyActive = true;
        ++t.m_nAge;
        if (t.m_nFadeCountdown > 0 && --t.m_nFadeCountdown == 0) t.m_bFree = true;
    }
}

void MotionBlurManager::Clear() {
    for (int i = 0; i < kTrails; ++i) m_aTrails[i].Clear();
    m_bAnyActive = false;
    // The texture table may be made again: the default is looked up anew.
    m_pDefaultTexture = nullptr;
}

// Writes world positions to out, oldest first, and returns how many. Fewer than three samples give
// 0, which draws nothing.
int MotionBlurManager::BuildDrawnPoints(const MotionBlur& trail, MotionPoint* out) {
    const int count = trail.m_nPointCount;
    if (count < 3) return 0;
    const CVector shift = trail.IsAbsolute() ? CVector() : trail.m_vecCentre;
    for (int i = 0; i < count; ++i) {
        const MotionPoint& p = trail.Sample(i);
        out[i] = MotionPoint{p.first + shift, p.second + shift};
    }
    const int s = trail.m_nInterpolatedSteps;
    if (s <= 0 || s * (count - 1) + 1 > kMostDrawnPoints) return count;
    // The curve is written over out, the array that holds the samples, so they are copied aside
    // first.
    MotionPoint copy[MotionBlur::kMostSamples];
    for (int i = 0; i < count; ++i) copy[i] = out[i];
    for (int k = 0; k + 1 < count; ++k) {
        // At the two ends of the trail the missing neighbour is replaced by the end sample itself.
        const MotionPoint& p0 = copy[k > 0 ? k - 1 : 0];
        const MotionPoint& p1 = copy[k];
        const MotionPoint& p2 = copy[k + 1];
        const MotionPoint& p3 = copy[k + 2 < count ? k + 2 : k + 1];
        for (int j = 0; j < s; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(s);
            out[k * s + j] = MotionPoint{CatmullRomCurve3(&p0.first, &p1.first, &p2.first, &p3.first, u),
                                         CatmullRomCurve3(&p0.second, &p1.second, &p2.second, &p3.second, u)};
        }
    }
    // The loop stops short of u = 1, so the newest sample is added on its own. Five samples with 3
    // steps give 12 curve points and this one, 13 in all.
    out[s * (count - 1)] = copy[count - 1];
    return s * (count - 1) + 1;
}

void MotionBlurManager::RenderMotionBlur(const MotionBlur& trail) {
    // Made at the first draw and reused for every trail after that.
    if (m_pSegments == nullptr) m_pSegments = new MotionPoint[kMostDrawnPoints];
    const int points = BuildDrawnPoints(trail, m_pSegments);
    if (points < 3) return;
    const int n = points - 1;
    // The alpha gained per segment. With alpha 200, intensity 1 and 11 points there are 10
    // segments and a is 20.
    int a = static_cast<int>(static_cast<float>(trail.m_Colour.alpha) * trail.m_fIntensityMultiply / static_cast<float>(n));
    // The countdown of 2 draws at full strength, and 1 at half.
    if (trail.IsFading()) a = static_cast<int>(static_cast<float>(a) * static_cast<float>(trail.m_nFadeCountdown) * 0.5f);
    const float o = trail.m_fSlideOffset;
    // Older first edge, older second edge, newer second edge, newer first edge.
    const float u[4] = {o == 0.0f ? 0.0f : 1.0f + o, o == 0.0f ? 0.0f : 1.0f + o, o, o};
    const float v[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const RGBA c = trail.m_Colour;
    auto vertex = [&](const CVector& p, int corner, int alpha) {
        NrRenderer::DrawVertex3dSetAll(p, u[corner], v[corner], NrPackColour(c.red, c.green, c.blue, static_cast<uint8_t>(alpha)));
    };
    // Two triangles sharing the diagonal from the older first edge to the newer second edge.
    auto quad = [&](const MotionPoint& older, const MotionPoint& newer, int olderAlpha, int newerAlpha) {
        vertex(older.first, 0, olderAlpha);
        vertex(newer.second, 2, newerAlpha);
        vertex(newer.first, 3, newerAlpha);
        vertex(newer.second, 2, newerAlpha);
        vertex(older.first, 0, olderAlpha);
        vertex(older.second, 1, olderAlpha);
    };
    int alpha = 0;
    for (int k = 1; k < n; ++k) {
        const int next = (alpha + a) & 0xFF;
        quad(m_pSegments[k - 1], m_pSegments[k], alpha, next);
        alpha = next;
    }
    // The last segment falls back to 0 at the newest point. In the example of 10 segments, alpha
    // climbs from 0 to 180 over nine of them and drops to 0 in the tenth, so both ends fade out.
    quad(m_pSegments[n - 1], m_pSegments[n], alpha, 0);
}

void MotionBlurManager::Render() {
    if (!m_bAnyActive) return;
    // Looked up at draw time because Clear forgets it. Trails created before this hold a null
    // texture, which the draw call below replaces with the default.
    if (m_pDefaultTexture == nullptr) {
        const int index = EffectTextureManager::RegisterTexture("blur");
        m_pDefaultTexture = EffectTextureManager::GetTexture(index);
    }
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    NrRenderer::RenderStateSet(QVLRS_ZTEST, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    NrRenderer::RenderStateSet(QVLRS_ZWRITE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    NrRenderer::RenderStateSet(QVLRS_ALPHAUPDATE, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    NrRenderer::RenderStateSet(QVLRS_FOGENABLE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    NrRenderer::RenderStateSet(QVLRS_TEXADDRESS, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    NrRenderer::RenderStateSet(QVLRS_CULLMODE, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    // The one state pushed here, matched by the pop after the loop. The states set above it are
    // not put back, so later drawing has to set its own.
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHATEST, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    for (int i = 0; i < kTrails; ++i) {
        const MotionBlur& t = m_aTrails[i];
        if (t.m_bFree || t.m_nPointCount < 3) continue;
        NrRenderer::DrawTri3dBegin(t.m_pTexture != nullptr ? t.m_pTexture : m_pDefaultTexture, nullptr, 0);
        RenderMotionBlur(t);
        NrRenderer::DrawTri3dEnd();
    }
    NrRenderer::PopRenderState();
}
