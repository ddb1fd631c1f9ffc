/*
 * Draws the shadows of entities by rendering each caster from the sun's side into its own texture
 * and laying that picture over the building triangles beneath it. After init, a frame runs
 * initFrame, the addEntity calls, renderShadowCastersToTextures and then render, in that order.
 * The texture pass picks the casters and records in m_abDrawn and m_aafLit what was drawn and
 * where, which the receiver pass depends on. One camera setup and one triangle cache are shared by
 * all casters, so render finishes each caster before starting the next.
 */
#include "game/visuals/ProjectedShadows.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Matrix.h"
#include "base/Trace.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Entity.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"
#include "host/gx/GX.h"

namespace {

// Vehicle classes: cars, trucks and police cars, others alike, the mower.
constexpr int kClassCar = 1, kClassTruck = 4, kClassCarLike = 5, kClassMower = 6;
constexpr float kVehicleCameraAdjustment = 0.42f;

// An entity that skips its animation this frame while its animation
// object asks to be left then gives no shadow; the rest qualify when
// visible.
bool Qualifies(CEntity* e) { return e != nullptr && e->GetFlag(EF_VISIBLE); }

// Linear and unclamped, so values outside the source range run past the target range; fromA and
// fromB must differ.
float MapRange(float v, float fromA, float fromB, float toA, float toB) {
    return toA + (v - fromA) * (toB - toA) / (fromB - fromA);
}

// Takes vert relative to the box's centre and tests just two corners: the one furthest against the
// normal and the one furthest along it. The plane cuts the box when they lie on opposite sides or
// touch it. With normal (0, 0, 1), vert at z = 2 and a half height of 1, the far corner gives 1 -
// 2 = -1, so there is no overlap.
bool PlaneBoxOverlap(const CVector& normal, const CVector& vert, const CVector& half) {
    CVector vmin, vmax;
    const float n[3] = {normal.x, normal.y, normal.z};
    const float v[3] = {vert.x, vert.y, vert.z};
    const float h[3] = {half.x, half.y, half.z};
    float lo[3], hi[3];
    for (int q = 0; q < 3; ++q) {
        if (n[q] > 0.0f) {
            lo[q] = -h[q] - v[q];
            hi[q] = h[q] - v[q];
        } else {
            lo[q] = h[q] - v[q];
            hi[q] = -h[q] - v[q];
        }
    }
    vmin = CVector(lo[0], lo[1], lo[2]);
    vmax = CVector(hi[0], hi[1], hi[2]);
    if (DotProduct(normal, vmin) > 0.0f) return false;
    return DotProduct(normal, vmax) >= 0.0f;
}

}  // namespace

// A separating axis test: if the projections of box and triangle are apart on any of the 13 axes
// they can't meet, and passing all of them proves that they do. Everything is moved to the box's
// centre first, so the box spans -half to +half on its own axes.
bool triangleAABBIntersect(const CVector& centre, const CVector& half, const CVector& a, const CVector& b,
                           const CVector& c) {
    const CVector v0 = a - centre, v1 = b - centre, v2 = c - centre;
    const CVector e[3] = {v1 - v0, v2 - v1, v0 - v2};
    const CVector v[3] = {v0, v1, v2};
    const float h[3] = {half.x, half.y, half.z};
    auto comp = [](const CVector& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); };
    // The nine axes of the edges against the box's axes.
    for (const CVector& edge : e) {
        for (int axis = 0; axis < 3; ++axis) {
            CVector unit(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
            const CVector l = CrossProduct(unit, edge);
            const float p0 = DotProduct(l, v[0]), p1 = DotProduct(l, v[1]), p2 = DotProduct(l, v[2]);
            const float lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
            // The box's reach along this axis. An edge parallel to the box axis gives a zero cross
            // product, for which lo, hi and r are all 0 and nothing is rejected.
            const float r = h[0] * std::fabs(l.x) + h[1] * std::fabs(l.y) + h[2] * std::fabs(l.z);
            if (lo > r || hi < -r) return false;
        }
    }
    // The box's own axes.
    for (int axis = 0; axis < 3; ++axis) {
        const float p0 = comp(v0, axis), p1 = comp(v1, axis), p2 = comp(v2, axis);
        if (std::min({p0, p1, p2}) > h[axis] || std::max({p0, p1, p2}) < -h[axis]) return false;
    }
    // The triangle's plane.
    return PlaneBoxOverlap(CrossProduct(e[0], e[1]), v0, half);
}

// Created on first use and not deleted, so its textures and cameras stay valid until the program
// ends.
CProjectedShadows& CProjectedShadows::getInstance() {
    static CProjectedShadows* instance = new CProjectedShadows();
    return *instance;
}

bool CProjectedShadows::isVehicleThatHidesPed(int vehicleClass) {
    return vehicleClass == kClassCar || vehicleClass == kClassTruck || vehicleClass == kClassCarLike;
}

float CProjectedShadows::getVehicleRadiusAdjustment(int vehicleClass) {
    if (isVehicleThatHidesPed(vehicleClass)) return 0.0f;
    return vehicleClass == kClassMower ? 0.8f : kVehicleCameraAdjustment;
}

// Fills only the slots that are still empty, so a repeated call keeps what exists and retries what
// failed. A slot whose allocation fails stays null, and the drawing code skips it.
void CProjectedShadows::init() {
    MARROWFEN_TRACE("CProjectedShadows::init");
    CProjectedShadows& self = getInstance();
    // Each texture holds the caster at 256 x 256 and its box-filtered copy
    // at 128 x 128 behind it, in 4-bit intensity.
    const uint32_t size = GXGetTexBufferSize(kTextureSize, kTextureSize, GX_TF_I4, GX_TRUE, 2);
    for (int i = 0; i < kMaxCasters; ++i) {
        if (self.m_apCameras[i] == nullptr) {
            // A narrow view from the sun's side, just wide enough for the
            // caster at half its far clip.
            CCamera* camera = CameraCreate(0, 0, false);
            if (camera != nullptr) {
                camera->m_fNearClip = 0.1f;
                const CVector2D window(0.1f, 0.1f);
                camera->SetViewWindow(&window);
            }
            self.m_apCameras[i] = camera;
        }
        if (self.m_apTextures[i] != nullptr) continue;
        // Zeroed texels mean an empty picture, so a texture that has not been drawn yet shows no
        // shadow.
        uint8_t* texels = new (std::nothrow) uint8_t[size]();
        CTexture* texture = texels != nullptr ? new (std::nothrow) CTexture() : nullptr;
        // Reached when either allocation failed; deleting a null pointer is harmless, so one
        // branch covers both.
        if (texture == nullptr) {
            delete[] texels;
            continue;
        }
        GXTexObj* obj = texture->GetTexObj(0);
        GXInitTexObj(obj, texels, kTextureSize, kTextureSize, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_TRUE);
        // The level range 0 to 1 matches the two sizes stored in the buffer; a wider range would
        // sample past its end.
        GXInitTexObjLOD(obj, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, 1.0f, 0.0f, GX_FALSE, GX_TRUE, GX_ANISO_4);
        texture->SetPixelDataSize(size);
        // The texture takes over the buffer here. The pointer kept in m_apTexels is only for
        // copying new pictures into it and must not be freed separately.
        texture->SetPixelData(texels, CTexture::PixelDataOwnership::Adopted);
        texture->SetName("shadow");
        texture->SetWidth(kTextureSize);
        texture->SetHeight(kTextureSize);
        texture->SetDepth(1);
        texture->SetFormat(GX_TF_I4);
        self.m_apTextures[i] = texture;
        self.m_apTexels[i] = texels;
    }
}

// Has to run before the frame's first addEntity, which appends to these lists. The light is worked
// out here because isShadowVisible may be asked before any caster is drawn.
void CProjectedShadows::initFrame() {
    CProjectedShadows& self = getInstance();
    for (CEntity*& c : self.m_apCandidates) c = nullptr;
    self.m_nCandidates = 0;
    self.m_nCasters = 0;
    for (bool& d : self.m_abDrawn) d = false;
    self.calculateBaseShadowAlpha();
}

void CProjectedShadows::addEntity(CEntity* entity) {
    if (entity == nullptr) return;
    ShadowCaster c;
    c.position = entity->GetPosition();
    c.radius = entity->GetBoundRadius();
    c.drawsItself = true;
    addEntity(entity, c);
}

// Once the list is full, later entities are dropped whatever their distance, since sorting comes
// only afterwards. The entity is held by plain pointer, as are the weapon and vehicle in the
// caster, so they must live until the texture pass is over.
void CProjectedShadows::addEntity(CEntity* entity, const ShadowCaster& caster) {
    if (entity == nullptr) return;
    MARROWFEN_TRACE("CProjectedShadows::addEntity", entity->m_nModelIndex);
    CProjectedShadows& self = getInstance();
    if (self.m_nCandidates >= kMaxCandidates || !Qualifies(entity)) return;
    self.m_aCandidateInfo[self.m_nCandidates] = caster;
    self.m_apCandidates[self.m_nCandidates++] = entity;
}

// Roughly the middle of where the shadow falls: the caster's position pushed along the light by
// 0.8 of its radius and lowered by 1. With radius 1 and light (0.6, 0, -0.8) the shift is 0.48 in
// x. The same point serves both the visibility tests and the search for receivers.
CVector CProjectedShadows::visibilityCentre(const ShadowCaster& c) const {
    return CVector(c.position.x + 0.8f * c.radius * m_vecLight.x, c.position.y + 0.8f * c.radius * m_vecLight.y,
                   c.position.z - 1.0f);
}

// Asks about the shadow rather than the entity, so a caster just out of view can still pass. The
// answer uses the light set by initFrame.
bool CProjectedShadows::isShadowVisible(CEntity* entity, const ShadowCaster& caster) {
    if (!Qualifies(entity)) return false;
    const CProjectedShadows& self = getInstance();
    const CVector d = entity->GetPosition() - CameraService().Position();
    if (d.MagnitudeSqr() > kMaxDistanceSqr) return false;
    return CameraService().IsSphereVisible(self.visibilityCentre(caster), caster.radius);
}

// Leaves m_vecLight at unit length and pointing downwards, which the facing test on receivers and
// the camera setup rely on. A zero vector gets a fixed direction instead of failing in Normalize.
void CProjectedShadows::setLight(const CVector& towardsScene) {
    CVector l = towardsScene;
    if (l.MagnitudeSqr() > 0.0f) {
        l.Normalize();
    } else {
        l = CVector(0.0f, 1.0f, 0.0f);
    }
    // Nearly level light would stretch shadows without limit, so it is tilted slightly down.
    // Changing z alters the length, hence the second Normalize.
    if (std::fabs(l.z) < 0.05f) {
        l.z = -0.05f;
        l.Normalize();
    } else if (l.z > 0.0f) {
        // A sun below the horizon still shines downwards.
        l.z = -l.z;
        l.y = -l.y;
        l.Normalize();
    }
    m_vecLight = l;
}

// Steepens the direction the shadow camera looks along so that low sun doesn't give very long
// shadows. The horizontal part is rescaled to sqrt(1 - 0.36) = 0.8 to keep unit length: about
// (0.954, 0, -0.3) becomes (0.8, 0, -0.6).
CVector CProjectedShadows::minimiseLightAngle(const CVector& direction) {
    CVector d = direction;
    if (d.z > -0.6f && d.z < 0.0f) {
        d.z = -0.6f;
        const float h = std::sqrt(d.x * d.x + d.y * d.y);
        if (h > 0.0f) {
            const float k = std::sqrt(1.0f - 0.36f) / h;
            d.x *= k;
            d.y *= k;
        }
        d.Normalize();
    }
    // Straight down is parallel to the world's up axis, and the cross product in setupCamera would
    // then give no right vector.
    if (std::fabs(d.x) <= 0.001f && std::fabs(d.y) <= 0.001f) {
        d.x = 0.001f;
        d.y = 0.001f;
    }
    return d;
}

// The sun vector points towards the sun, so it is negated to get the way the light travels. The
// clamp keeps shadows faintly present at 20 and well short of solid black at 120.
void CProjectedShadows::calculateBaseShadowAlpha() {
    const CVector& sun = CTimeCycle::m_VectorToSun;
    setLight(CVector(-sun.x, -sun.y, -sun.z));
    m_nBaseAlpha = static_cast<uint8_t>(std::clamp(int(CTimeCycle::m_currentCycle.shadowStrength), 20, 120));
}

// Orders the candidates by distance and keeps the nearest up to kMaxCasters, copying them into the
// caster arrays. Those arrays share one index, which is also the index of the camera and texture
// used.
void CProjectedShadows::prioritiseShadowCasters() {
    struct Priority {
        float distSqr;
        uint16_t index;
    };
    Priority order[kMaxCandidates];
    const CVector& cam = CameraService().Position();
    for (uint32_t i = 0; i < m_nCandidates; ++i) {
        float d2 = (m_apCandidates[i]->GetPosition() - cam).MagnitudeSqr();
        const ShadowCaster& c = m_aCandidateInfo[i];
        // An in-range shadow out of view is given a distance meant to lie beyond the limit, so it
        // sorts to the back and ends at the break below. This holds only while kMaxDistanceSqr is
        // less than 99999.
        if (d2 <= kMaxDistanceSqr && !CameraService().IsSphereVisible(visibilityCentre(c), c.radius)) d2 = 99999.0f;
        order[i] = Priority{d2, static_cast<uint16_t>(i)};
    }
    // The stable sort keeps equal distances in the order they were added, so ties don't swap
    // casters between frames.
    std::stable_sort(order, order + m_nCandidates,
                     [](const Priority& a, const Priority& b) { return a.distSqr < b.distSqr; });
    m_nCasters = 0;
    for (uint32_t i = 0; i < m_nCandidates && m_nCasters < kMaxCasters; ++i) {
        if (order[i].distSqr > kMaxDistanceSqr) break;
        CEntity* e = m_apCandidates[order[i].index];
        float alpha = 1.0f;
        // The fade is linear in squared distance: halfway between the two squared limits alpha is
        // 0.5, and at the far one it is 0.
        if (order[i].distSqr >= kFadeDistanceSqr) {
            alpha = MapRange(order[i].distSqr, kFadeDistanceSqr, kMaxDistanceSqr, 1.0f, 0.0f);
        }
        alpha *= CameraService().AlphaForEntity(e);
        m_aCasterInfo[m_nCasters] = m_aCandidateInfo[order[i].index];
        m_afAlpha[m_nCasters] = alpha;
        m_apCasters[m_nCasters++] = e;
    }
}

// Projects a world point along the camera's direction, ignoring its depth. The camera's far clip
// is 10 radii, so s is 1 / radius: the caster's position maps to (0.5, 0.5) and half a radius to
// the right maps to u = 0.
CVector CProjectedShadows::textureCoordOf(const CVector& p) const {
    const float s = 1.0f / (0.1f * m_fCamFar);
    const CVector d = p - m_vecCamPos;
    // The camera's right row points to the picture's left.
    return CVector(0.5f - s * DotProduct(d, m_vecCamRight), 0.5f - s * DotProduct(d, m_vecCamUp), 0.0f);
}

void CProjectedShadows::cacheTriangle(const CVector& a, const CVector& b, const CVector& c, const CVector& normal) {
    // Only the part under the lit texels of the caster's texture can show
    // its shadow: a street's triangle is far larger than a ped's shadow,
    // and drawn whole, ten of them a frame would cover the screen ten
    // times over.
    CVector poly[2][7] = {{a, b, c}};
    // Each of the four cuts adds at most one corner to a convex polygon, so a triangle ends with 7
    // at most. The texture coordinates are clipped beside the positions, as the bounds are in
    // texture space.
    CVector uv[2][7] = {{textureCoordOf(a), textureCoordOf(b), textureCoordOf(c)}};
    int n = 3, cur = 0;
    // Cuts the polygon by one edge of the lit box, reading one buffer and writing the other. With
    // side 1 it keeps values at or above bound, with -1 those at or below it.
    auto clip = [&](bool onV, float bound, float side) {
        const CVector* in = poly[cur];
        const CVector* inUv = uv[cur];
        CVector* out = poly[1 - cur];
        CVector* outUv = uv[1 - cur];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const float dp = side * ((onV ? inUv[i].y : inUv[i].x) - bound);
            const float dq = side * ((onV ? inUv[j].y : inUv[j].x) - bound);
            if (dp >= 0.0f && m < 7) {
                outUv[m] = inUv[i];
                out[m++] = in[i];
            }
            if ((dp >= 0.0f) != (dq >= 0.0f) && m < 7) {
                // The ends lie on different sides, so dp - dq isn't zero. With dp = 0.2 and dq =
                // -0.6, t is 0.25, a quarter of the way along the edge.
                const float t = dp / (dp - dq);
                outUv[m] = inUv[i] + (inUv[j] - inUv[i]) * t;
                out[m++] = in[i] + (in[j] - in[i]) * t;
            }
        }
        n = m;
        cur = 1 - cur;
    };
    const float* lit = m_afLitBox;
    clip(false, lit[0], 1.0f);
    if (n >= 3) clip(false, lit[2], -1.0f);
    if (n >= 3) clip(true, lit[1], 1.0f);
    if (n >= 3) clip(true, lit[3], -1.0f);
    // Raised slightly off the surface so that the shadow doesn't fight with it for depth.
    const CVector lift = normal * 0.005f;
    // A fan from the first corner: a clipped shape of 4 corners gives 2 triangles and 6 vertices.
    // When the cache has no room the rest is dropped, always in whole triangles.
    for (int i = 1; i + 1 < n; ++i) {
        if (m_nCacheVerts + 3 >= kCacheSize) return;
        m_aCacheVerts[m_nCacheVerts++] = poly[cur][0] + lift;
        m_aCacheVerts[m_nCacheVerts++] = poly[cur][i] + lift;
        m_aCacheVerts[m_nCacheVerts++] = poly[cur][i + 1] + lift;
    }
}

// Narrows down step by step, from the building's rectangle to its collision triangles and then to
// the exact box test, and passes the survivors to cacheTriangle. The box comes from m_vecCacheMin
// and m_vecCacheMax, which updateTriangleCache must have set.
void CProjectedShadows::searchSectorList(const CWorldScan& scan, CPtrList& list, const CVector& sphereCentre,
                                         float sphereRadius) {
    const CVector centre = (m_vecCacheMin + m_vecCacheMax) * 0.5f;
    const CVector half = (m_vecCacheMax - m_vecCacheMin) * 0.5f;
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !scan.Visit(e)) continue;
        if (!e->GetUsesCollision() || !e->IsInCurrentArea()) continue;
        const CRect r = e->GetBoundRect();
        if (r.right < m_vecCacheMin.x || r.left > m_vecCacheMax.x || r.top < m_vecCacheMin.y ||
            r.bottom > m_vecCacheMax.y) {
            continue;
        }
        const CColModel* col = e->GetColModel();
        if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_numTriangles <= 0 ||
            col->m_pColData->m_pTriangles == nullptr) {
            continue;
        }
        const CColData& data = *col->m_pColData;
        CMatrix m;
        e->GetTransform(&m);
        auto visit = [&](int t) {
            const CColTriangle& tri = data.m_pTriangles[t];
            CVector p[3];
            col->GetTrianglePoint(p[0], tri.m_a);
            col->GetTrianglePoint(p[1], tri.m_b);
            col->GetTrianglePoint(p[2], tri.m_c);
            for (CVector& q : p) q = Multiply4x3(m, q);
            // Collision triangles wind so that (c - a) x (b - a) points out.
            CVector normal = CrossProduct(p[2] - p[0], p[1] - p[0]);
            // A triangle without area has no normal to work with; written this way round, the test
            // also turns away NaN.
            if (!(normal.MagnitudeSqr() > 0.0f)) return;
            normal.Normalize();
            // Steep faces, within about 6 degrees of vertical, take no shadow, nor do faces turned
            // away from the light. Level ground has normal (0, 0, 1), so its dot product with a
            // downward light is negative and it passes.
            if (std::fabs(normal.z) <= 0.1f || DotProduct(normal, m_vecLight) >= 0.0f) return;
            if (!triangleAABBIntersect(centre, half, p[0], p[1], p[2])) return;
            cacheTriangle(p[0], p[1], p[2], normal);
        };
        if (data.m_pTree != nullptr) {
            // The tree is in the model's own space, so the sphere is brought there instead of
            // moving the tree. The radius is used unchanged, which assumes a transform without
            // scale.
            const CVector local = Multiply4x3(Invert(m), sphereCentre);
            AABBTreeQuery query;
            for (uint16_t t = data.m_pTree->StartQueryWithSphere(query, local, sphereRadius, false); t != kNoTriangle;
                 t = query.NextTriangle()) {
                if (t < data.m_numTriangles) visit(t);
            }
        } else {
            for (int t = 0; t < data.m_numTriangles; ++t) visit(t);
        }
    }
}

// Rebuilds the shared cache for one caster and returns its vertex count. The box reaches one
// radius sideways and 0.7 of a radius up and down, and the sphere reaches its corners: for radius
// 1 that is sqrt(1 + 1 + 0.49), about 1.58.
int CProjectedShadows::updateTriangleCache(int index) {
    const ShadowCaster& c = m_aCasterInfo[index];
    const float r = c.radius;
    const CVector centre = visibilityCentre(c);
    m_vecCacheCentre = centre;
    m_vecCacheMin = centre - CVector(r, r, 0.7f * r);
    m_vecCacheMax = centre + CVector(r, r, 0.7f * r);
    const float sphereRadius = (m_vecCacheMax - centre).Magnitude();
    m_nCacheVerts = 0;
    // Needed before the search, since cacheTriangle clips with coordinates taken from this
    // caster's camera.
    setupCamera(index);
    // The part of the texture the caster was drawn in (all of it until it
    // is drawn).
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::copy(m_abDrawn[index] ? m_aafLit[index] : full, (m_abDrawn[index] ? m_aafLit[index] : full) + 4, m_afLitBox);
    if (CWorld::ms_aSectors == nullptr) return 0;
    // Clamped so that a shadow at the edge of the world still reads existing sectors.
    auto cell = [](float v) { return CWorld::ClampSector(CWorld::GetSectorIndexRaw(v)); };
    const CWorldScan scan;
    for (int y = cell(m_vecCacheMin.y); y <= cell(m_vecCacheMax.y); ++y) {
        for (int x = cell(m_vecCacheMin.x); x <= cell(m_vecCacheMax.x); ++x) {
            searchSectorList(scan, CWorld::GetSector(x, y)->m_lists[world_walk::kBuildings], centre, sphereRadius);
        }
    }
    return static_cast<int>(m_nCacheVerts);
}

// Worked out from the final vertices, after clipping and lifting, so the picture lines up with
// what is actually drawn.
void CProjectedShadows::updateTextureCoords(int index) {
    if (m_nCacheVerts == 0) return;
    setupCamera(index);
    for (uint32_t i = 0; i < m_nCacheVerts; ++i) m_aCacheUVs[i] = textureCoordOf(m_aCacheVerts[i]);
}

// Places the view 5 radii back from the caster and makes it 10 deep, so the caster sits in the
// middle. The m_vecCam fields are filled before the camera is checked because textureCoordOf needs
// them even without one. The lower limit on the far clip keeps a zero radius from causing a
// division by zero there.
void CProjectedShadows::setupCamera(int index) {
    const ShadowCaster& c = m_aCasterInfo[index];
    m_fCamFar = std::max(10.0f * c.radius, 0.01f);
    m_vecCamDir = minimiseLightAngle(m_vecLight);
    // For direction (0.8, 0, -0.6) this gives right (0, 1, 0) and then up (0.6, 0, 0.8), all at
    // right angles.
    m_vecCamRight = CrossProduct(CVector(0.0f, 0.0f, 1.0f), m_vecCamDir);
    m_vecCamRight.Normalize();
    m_vecCamUp = CrossProduct(m_vecCamDir, m_vecCamRight);
    m_vecCamUp.Normalize();
    m_vecCamPos = c.position - m_vecCamDir * (5.0f * c.radius);
    CCamera* camera = m_apCameras[index];
    if (camera == nullptr || camera->GetFrame() == nullptr) return;
    camera->m_fFarClip = m_fCamFar;
    // Camera frames keep right, up and the view direction in their first
    // three rows.
    CMatrix& frame = camera->GetFrame()->GetLocal();
    frame.right = m_vecCamRight;
    frame.forward = m_vecCamUp;
    frame.up = m_vecCamDir;
    frame.pos = m_vecCamPos;
    camera->GetFrame()->UpdateElements();
}

// Draws one caster into the frame's corner and copies it out to its texels. The drawn mark is set
// only at the very end, so each early return leaves the caster without a shadow. Viewport, scissor
// and shader are expected to be set by renderShadowCastersToTextures.
void CProjectedShadows::renderEntityToTexture(int index) {
    m_abDrawn[index] = false;
    CCamera* camera = m_apCameras[index];
    uint8_t* texels = m_apTexels[index];
    CEntity* entity = m_apCasters[index];
    if (camera == nullptr || texels == nullptr || entity == nullptr) return;
    MARROWFEN_TRACE("CProjectedShadows::renderEntityToTexture", entity->m_nModelIndex);
    const ShadowCaster& c = m_aCasterInfo[index];
    setupCamera(index);
    camera->BeginUpdate(false);
    // A ped gives its model only, not what its own drawing adds on screen
    // (lights, blur, its accessories' fading).
    if (c.drawsItself) {
        entity->Render();
    } else if (!c.hideSelf) {
        entity->CEntity::Render();
    }
    // Weapon and vehicle are drawn from both sides, so open or thin parts still fill the outline;
    // culling is put back for the next caster.
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    if (c.weapon != nullptr) c.weapon->Render();
    if (c.vehicle != nullptr) c.vehicle->Render();
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    camera->EndUpdate();

    // Copied so that the rasterizer's decoded form of the texture is
    // written in place, and only where the caster is or was.
    uint16_t box[4];
    // The first copy leaves the frame alone because the second, half-size one reads the same
    // picture; only that one clears it.
    GXSetTexCopySrc(0, 0, kTextureSize, kTextureSize);
    GXSetTexCopyDst(kTextureSize, kTextureSize, GX_CTF_R4, GX_FALSE);
    GXHostCopyTexKept(texels, GX_FALSE, box);
    // The box-filtered half size behind the full one; the corner is
    // cleared for the next caster.
    GXSetTexCopyDst(kTextureSize / 2, kTextureSize / 2, GX_CTF_R4, GX_TRUE);
    GXHostCopyTexKept(texels + GXGetTexBufferSize(kTextureSize, kTextureSize, GX_TF_I4, GX_FALSE, 0), GX_TRUE,
                      nullptr);
    // Where the caster shows in its texture, by whole bytes (two texels
    // across) and a texel wider for the filtering; a caster that shows
    // nowhere (out of its camera, or not drawn) casts nothing.
    if (box[2] <= box[0] || box[3] <= box[1]) return;
    // The box's right and bottom ends are exclusive. A box from x = 11 to 20 widens to texels 10
    // to 19, and with the margin lit[0] is 9 / 256 and lit[2] is 21 / 256.
    const int x0 = box[0] & ~1, x1 = (box[2] - 1) | 1, y0 = box[1], y1 = box[3] - 1;
    const float texel = 1.0f / float(kTextureSize);
    float* lit = m_aafLit[index];
    lit[0] = float(x0 - 1) * texel;
    lit[1] = float(y0 - 1) * texel;
    lit[2] = float(x1 + 2) * texel;
    lit[3] = float(y1 + 2) * texel;
    m_abDrawn[index] = true;
}

// Runs once all entities are added and before render. It borrows the corner of the frame as its
// canvas, so the real picture must be drawn there afterwards.
void CProjectedShadows::renderShadowCastersToTextures() {
    CProjectedShadows& self = getInstance();
    self.prioritiseShadowCasters();
    for (bool& d : self.m_abDrawn) d = false;
    if (self.m_nCasters == 0) return;
    MARROWFEN_TRACE("CProjectedShadows::renderShadowCastersToTextures", self.m_nCasters);
    if (!cGu::HasBegun()) cGu::Begin();
    // Kept for the end, because the casters need their own alpha reference and viewport.
    const int savedAlphaRef = QvlRenderStateValue(QVLRS_ALPHAREF0);
    float savedViewport[6];
    GXGetViewportv(savedViewport);

    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    // Only the outline matters, so the caster's parts may overdraw each other in any order without
    // depth.
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(4));
    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(20));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));

    // The frame's corner is the casters' canvas: black, and black again
    // after each copy; its 2-texel border stays clear so that the clamped
    // texture fades to nothing at its edges.
    const float screenW = cGu::smWidth != 0 ? float(cGu::smWidth) : 640.0f;
    const float screenH = cGu::smHeight != 0 ? float(cGu::smHeight) : 480.0f;
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2d(0.0f, 0.0f, float(kTextureSize) / screenW, float(kTextureSize) / screenH, 0, 0, 0, 255,
                           nullptr, false, 0, 0);
    QvlScreenSpaceEnd();
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetViewport(0.0f, 0.0f, float(kTextureSize), float(kTextureSize), 0.0f, 1.0f);
    GXSetScissor(2, 2, kTextureSize - 4, kTextureSize - 4);
    GXInvalidateTexAll();

    // One shader is forced on everything the casters draw, and has to be released after the loop
    // or later drawing would use it too.
    ShaderManager::getInstance()->ForceShader(SHADER_UNLIT_SHADOWCASTER);
    for (uint32_t i = 0; i < self.m_nCasters; ++i) {
        // One faded to nothing at the edge of the range would be drawn for
        // no shadow.
        if (!(float(self.m_nBaseAlpha) * self.m_afAlpha[i] >= 1.0f)) continue;
        self.renderEntityToTexture(static_cast<int>(i));
    }
    ShaderManager::getInstance()->ForceShader(SHADER_NONE);

    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(savedAlphaRef));
    GXSetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3], savedViewport[4],
                  savedViewport[5]);
    // The scissor is rebuilt from the saved viewport rather than from a saved scissor.
    GXSetScissor(uint32_t(savedViewport[0]), uint32_t(savedViewport[1]), uint32_t(savedViewport[2]),
                 uint32_t(savedViewport[3]));
    // The frame's own clear colour for its display copy.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // The copies rewrote texture memory, and the texture cache could still hold the old texels.
    GXInvalidateTexAll();
}

// Draws the cached triangles in black, with the shadow's strength in the vertex alpha: a base of
// 120 and a fade of 0.5 give 60. Both updateTriangleCache and updateTextureCoords must have run
// for this same index.
void CProjectedShadows::renderShadowReceiverTriangles(int index) {
    if (m_nCacheVerts == 0 || m_apTextures[index] == nullptr) return;
    MARROWFEN_TRACE("CProjectedShadows::renderShadowReceiverTriangles", index, m_nCacheVerts / 3);
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(float(m_nBaseAlpha) * m_afAlpha[index], 0.0f, 255.0f));
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
    NrRenderer::DrawPrimitive3dBegin(m_apTextures[index], nullptr, 0);
    for (uint32_t i = 0; i < m_nCacheVerts; ++i) {
        const CVector& p = m_aCacheVerts[i];
        NrRenderer::DrawVertex3dSetAll(p.x, p.y, p.z, m_aCacheUVs[i].x, m_aCacheUVs[i].y, 0, 0, 0, alpha);
    }
    NrRenderer::DrawPrimitive3dEnd();
}

// Returns before changing any state when no caster was drawn, which also covers a frame without
// casters.
void CProjectedShadows::render() {
    CProjectedShadows& self = getInstance();
    if (std::none_of(self.m_abDrawn, self.m_abDrawn + self.m_nCasters, [](bool d) { return d; })) return;
    // The depth bias is passed by the address of its value.
    float bias = -12.0f;
    QvlRenderStateSet(QVLRS_ZBIAS, &bias);
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    // The shadows lie on surfaces already in the depth buffer, so they are tested against it but
    // don't write to it.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    // The shadow texture fades to nothing at its clear border only when
    // clamped; left to whichever pass drew before, a repeating shadow tiles
    // over the receivers round it.
    const int savedAddress = QvlRenderStateValue(QVLRS_TEXADDRESS);
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, GX_CLAMP);
    for (uint32_t i = 0; i < self.m_nCasters; ++i) {
        if (!self.m_abDrawn[i]) continue;
        // These three calls go together: the cache holds one caster's triangles at a time, and the
        // next caster overwrites them.
        self.updateTriangleCache(static_cast<int>(i));
        self.updateTextureCoords(static_cast<int>(i));
        self.renderShadowReceiverTriangles(static_cast<int>(i));
    }
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, savedAddress);
    // The bias would otherwise shift the depth of whatever is drawn next.
    bias = 0.0f;
    QvlRenderStateSet(QVLRS_ZBIAS, &bias);
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
}
