/*
 * Lays textured rectangles on the collision triangles of nearby buildings, as dark shadows or as
 * additive pools of light. Requests arrive through AddStoredShadow and AddStaticShadow, directly
 * or by way of the vehicle functions, and both kinds go through ProjectOnto, which narrows from
 * world sectors to buildings to triangles. With a null `out` each clipped polygon goes straight
 * into the shared g_ShadowBatch; otherwise it is taken from one shared free list and chained to
 * the static slot. Init has to build that list before static shadows can be made.
 * UpdateStaticShadows hands back the polygons of slots that were not renewed, and the two render
 * methods draw what is left.
 */
#include "game/visuals/Shadows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/Matrix.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/Pools.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/world/Entity.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

// These stay null until Init reads them, and also afterwards if the texture is missing. A shadow
// with a null texture may still be recorded, but both render methods leave it out.
CTexture* g_pShadowCarTex = nullptr;
CTexture* g_pShadowPedTex = nullptr;
CTexture* g_pShadowBikeTex = nullptr;
CTexture* g_pShadowExplosionTex = nullptr;
CTexture* g_pShadowHeadLightsTex = nullptr;
CTexture* g_pPostShadowTex = nullptr;

float g_fShadowFrontX = 0.0f, g_fShadowFrontY = 0.0f, g_fShadowSideX = 0.0f, g_fShadowSideY = 0.0f;
float g_fShadowDisplacementX = 0.0f, g_fShadowDisplacementY = 0.0f;

// Only the first ms_nStoredShadows entries are valid; RenderStoredShadows sets the count back to
// zero.
CStoredShadow Shadows::ms_aStoredShadows[kMaxStoredShadows];
int Shadows::ms_nStoredShadows = 0;
// A slot is in use exactly while its m_pPolyBunch is not null; the other fields of a free slot may
// hold old values.
CStaticShadow Shadows::ms_aStaticShadows[kMaxStaticShadows];

namespace {

// The pool is allocated once by Init. Each polygon is either on the free list or in the chain of
// one static slot, linked through the same m_pNext, so it must leave one before it joins the
// other.
CPolyBunch* g_aPolyBunches = nullptr;
CPolyBunch* g_pEmptyBunchList = nullptr;

// A convex polygon of up to 10 points as a fan.
constexpr uint16_t kShadowIndexList[24] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 0, 6, 5, 0, 7, 6, 0, 8, 7, 0, 9, 8};
// Ten points make eight fan triangles, the 24 indices above. Clipping a four-cornered shadow by
// three edges adds at most one point an edge, so seven are expected and the rest is headroom.
constexpr int kClipPoints = 10;

// The look a stored and a static shadow share: texture, strength, colour
// and how far down it reaches.
template <class Shadow>
void SetLook(Shadow& s, CTexture* texture, int16_t intensity, uint8_t red, uint8_t green, uint8_t blue,
             float verticalReach) {
    s.m_pTexture = texture;
    s.m_nIntensity = intensity;
    s.m_nRed = red;
    s.m_nGreen = green;
    s.m_nBlue = blue;
    s.m_fZDistance = verticalReach;
}

// A static shadow asked for this frame, new or kept: its scale and whether
// it lingers, and its time starts again.
void Renew(CStaticShadow& s, float textureScale, bool lingers) {
    s.m_fScale = textureScale;
    s.m_bTemp = lingers;
    // This flag carries the shadow through the next UpdateStaticShadows, which clears it.
    s.m_bJustCreated = true;
    s.m_nTimeCreated = CTimer::m_snTimeInMilliseconds;
}

struct ShadowPoint {
    float x, y, z, u, v;
};

// The immediate batch a stored shadow or a run of static ones is drawn in:
// one texture and blend, restarted before it would overflow.
class ShadowBatch {
public:
    void Begin(CTexture* texture) {
        m_pTexture = texture;
        m_nVerts = 0;
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
        NrRenderer::DrawPrimitive3dBegin(texture, nullptr, 0);
        m_bOpen = true;
    }
    // Turns a convex polygon of n points into n - 2 triangles: four points take 6 vertices, seven
    // take 15. The polygon is dropped without notice if no batch is open.
    void Polygon(const ShadowPoint* p, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        if (!m_bOpen || n < 3) return;
        const int need = 3 * (n - 2);
        // The room is checked for the whole polygon before its first vertex, so a restart never
        // falls inside a triangle. Begin sets the count back to zero.
        if (m_nVerts + need > int(NrRenderer::kMaxVertices)) {
            NrRenderer::DrawPrimitive3dEnd();
            Begin(m_pTexture);
        }
        for (int i = 0; i < need; ++i) {
            const ShadowPoint& q = p[kShadowIndexList[i]];
            // The small lift keeps the polygon off the surface it was projected on, where equal
            // depths would flicker.
            NrRenderer::DrawVertex3dSetAll(q.x, q.y, q.z + 0.03f, q.u, q.v, r, g, b, a);
        }
        m_nVerts += need;
    }
    // May be called with no batch open; RenderStoredShadows relies on that before its first Begin.
    void End() {
        if (!m_bOpen) return;
        NrRenderer::DrawPrimitive3dEnd();
        m_bOpen = false;
    }

private:
    CTexture* m_pTexture = nullptr;
    int m_nVerts = 0;
    bool m_bOpen = false;
};

ShadowBatch g_ShadowBatch;

// The polygons follow the winding of the collision triangles they lie on,
// which faces either way: the ground's shadows and pools are drawn from
// both sides, and the frame's cull mode comes back afterwards.
class CullingOff {
public:
    CullingOff() {
        QvlRenderStateGet(QVLRS_CULLMODE, &m_cull);
        QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    }
    ~CullingOff() { QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(m_cull)); }
    // A copy would put the cull mode back a second time, at the end of its own scope.
    CullingOff(const CullingOff&) = delete;
    CullingOff& operator=(const CullingOff&) = delete;

private:
    int32_t m_cull = 0;
};

// The colour a stored shadow is drawn in while it is projected.
struct ImmediateColour {
    uint8_t r, g, b, a;
};

uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Returns null when the dictionary or the texture is missing. Read is skipped without a
// dictionary, since Init has then not made one current.
CTexture* ReadShadowTexture(bool haveDictionary, const char* name, std::atomic<bool>& said) {
    CTexture* texture = haveDictionary ? CTexture::Read(name) : nullptr;
    if (texture == nullptr) {
        // Without it the shadows it marks are not drawn; said once a name.
        MARROWFEN_TRACE("Shadows::MissingTexture", name);
        char message[96];
        std::snprintf(message, sizeof(message), "shadows: texture \"%s\" is missing from the \"particle\" dictionary",
                      name);
        SayOnce(said, message);
    }
    return texture;
}

// Clips the polygon against the edge from v with vector e: points with
// e.y (P.x - v.x) - e.x (P.y - v.y) > 0 stay.
int ClipAgainstEdge(const ShadowPoint* in, int n, ShadowPoint* out, const CVector& v, const CVector& e) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ShadowPoint& a = in[i];
        const ShadowPoint& b = in[(i + 1) % n];
        const float da = e.y * (a.x - v.x) - e.x * (a.y - v.y);
        const float db = e.y * (b.x - v.x) - e.x * (b.y - v.y);
        if (da > 0.0f && m < kClipPoints) out[m++] = a;
        // The side changes between a and b, so the crossing point is added, with its texture
        // coordinates interpolated too. With da = 3 and db = -1, t is 3 / 4, three quarters of the
        // way to b. Its height is left at 0 because CastShadowEntityXY works heights out after the
        // last cut.
        if ((da > 0.0f) != (db > 0.0f) && m < kClipPoints) {
            const float fa = std::fabs(da), fb = std::fabs(db);
            const float t = fa + fb > 0.0f ? fa / (fa + fb) : 0.0f;
            out[m++] = ShadowPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, a.u + (b.u - a.u) * t,
                                   a.v + (b.v - a.v) * t};
        }
    }
    return m;
}

}  // namespace

// Sets only the two blend factors; an unknown type leaves the previous ones in force. Type 2 uses
// neither source alpha nor destination alpha as a factor, so its brightness has to come from the
// colour.
void SetRenderModeForShadowType(uint8_t type) {
    switch (type) {
        case 1:
            QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
            QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
            break;
        case 2:
            QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
            QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
            break;
        case 3:
            QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ZERO));
            QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCCOLOR));
            break;
        default:
            break;
    }
}

// Splices the whole chain in front of the free list, which needs a walk to its last polygon first.
// A slot without polygons only loses its identity. The remaining fields are left alone, since
// AddStaticShadow overwrites them when it takes the slot.
void CStaticShadow::Free() {
    if (m_pPolyBunch != nullptr) {
        CPolyBunch* last = m_pPolyBunch;
        while (last->m_pNext != nullptr) last = last->m_pNext;
        last->m_pNext = g_pEmptyBunchList;
        g_pEmptyBunchList = m_pPolyBunch;
    }
    m_pPolyBunch = nullptr;
    m_nId = 0;
}

void Shadows::Init() {
    MARROWFEN_TRACE("Shadows::Init");
    const int slot = CTxdStore::FindTxdSlot("particle", false);
    const bool haveDictionary = slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr;
    if (haveDictionary) {
        // The dictionary current before the call is pushed here and popped after the last read, so
        // the caller's choice survives.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
    }
    // One flag for each texture name, kept between calls, so one missing texture does not silence
    // the message for another.
    static std::atomic<bool> said[6];
    g_pShadowCarTex = ReadShadowTexture(haveDictionary, "shad_car", said[0]);
    g_pShadowPedTex = ReadShadowTexture(haveDictionary, "shad_ped", said[1]);
    g_pShadowBikeTex = ReadShadowTexture(haveDictionary, "shad_bike", said[2]);
    g_pShadowExplosionTex = ReadShadowTexture(haveDictionary, "shad_exp", said[3]);
    g_pShadowHeadLightsTex = ReadShadowTexture(haveDictionary, "headlight", said[4]);
    g_pPostShadowTex = ReadShadowTexture(haveDictionary, "lamp_shad_64", said[5]);
    if (haveDictionary) CTxdStore::PopCurrentTxd();

    if (g_aPolyBunches == nullptr) g_aPolyBunches = new CPolyBunch[kNumPolyBunches];
    // The slots are reset without Free. That loses no polygon only because the loop below relinks
    // the entire pool into a new free list.
    for (CStaticShadow& s : ms_aStaticShadows) s = CStaticShadow();
    for (int i = 0; i < kNumPolyBunches; ++i) {
        g_aPolyBunches[i] = CPolyBunch();
        g_aPolyBunches[i].m_pNext = i + 1 < kNumPolyBunches ? &g_aPolyBunches[i + 1] : nullptr;
    }
    g_pEmptyBunchList = &g_aPolyBunches[0];
    ms_nStoredShadows = 0;
}

int Shadows::FreePolyBunches() {
    int n = 0;
    for (const CPolyBunch* b = g_pEmptyBunchList; b != nullptr; b = b->m_pNext) ++n;
    return n;
}

int Shadows::PolyCount(int slot) {
    int n = 0;
    for (const CPolyBunch* b = ms_aStaticShadows[slot].m_pPolyBunch; b != nullptr; b = b->m_pNext) ++n;
    return n;
}

// Packs pool, slot and part into one number: pool 0, slot 5, part 1 gives 0x02000501. Adding 2
// keeps the top byte above zero even for the initial pool of -1, so the result differs from the 0
// of a freed slot. Slots must stay below 65536 or they would carry into the pool's byte, and only
// the low 8 bits of `part` count.
uint32_t Shadows::IdentityFor(const CEntity* entity, uint32_t part) {
    int pool = -1, slot = 0;
    CPools::GetIndexFromPool(entity, &pool, &slot);
    return (static_cast<uint32_t>(pool + 2) << 24) + (static_cast<uint32_t>(slot) << 8) + (part & 0xFF);
}

void Shadows::AddStoredShadow(uint8_t type, CTexture* texture, const CVector* pos, float frontX, float frontY,
                              float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green, uint8_t blue,
                              float verticalReach) {
    // When all entries are taken, further requests of the frame are dropped, so earlier callers
    // win.
    if (pos == nullptr || intensity <= 10 || ms_nStoredShadows >= kMaxStoredShadows) return;
    CStoredShadow& s = ms_aStoredShadows[ms_nStoredShadows++];
    s.m_ShadowType = type;
    s.m_vecPos = *pos;
    s.m_fFrontX = frontX;
    s.m_fFrontY = frontY;
    s.m_fSideX = sideX;
    s.m_fSideY = sideY;
    SetLook(s, texture, intensity, red, green, blue, verticalReach);
}

// Finds the slot that already carries this identity and renews it, or projects the shadow into a
// free one. Requests that are too far away, have no position or find no free slot also return
// true, so true does not mean that a shadow exists.
bool Shadows::AddStaticShadow(uint32_t id, uint8_t type, CTexture* texture, const CVector* pos, float frontX,
                              float frontY, float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green,
                              uint8_t blue, float verticalReach, float textureScale, float drawDistance, bool lingers,
                              float moveTolerance) {
    if (pos == nullptr || g_aPolyBunches == nullptr) return true;
    // A draw distance of 0 turns off both the cut-off and the fade.
    if (drawDistance != 0.0f) {
        const CVector& cam = CameraService().Position();
        const float dx = pos->x - cam.x, dy = pos->y - cam.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 >= drawDistance * drawDistance) return true;
        const float d = std::sqrt(d2);
        if (d >= 0.75f * drawDistance) {
            // Fades linearly over the last quarter of the distance. For 27 the fade starts at
            // 20.25; at 23.625 f is 1 - (4 / 27) * 3.375 = 0.5, and it reaches 0 at 27. The colour
            // is scaled along with the intensity because the additive type does not blend by
            // alpha.
            const float f = 1.0f - (4.0f / drawDistance) * (d - 0.75f * drawDistance);
            intensity = static_cast<int16_t>(intensity * f);
            red = static_cast<uint8_t>(red * f);
            green = static_cast<uint8_t>(green * f);
            blue = static_cast<uint8_t>(blue * f);
        }
    }
    int slot = -1;
    for (int i = 0; i < kMaxStaticShadows; ++i) {
        if (ms_aStaticShadows[i].m_nId == id && ms_aStaticShadows[i].m_pPolyBunch != nullptr) {
            slot = i;
            break;
        }
    }
    if (slot >= 0) {
        CStaticShadow& s = ms_aStaticShadows[slot];
        const CVector d = *pos - s.m_vecPosn;
        // Height and axes are not compared here, so a shadow that turns on the spot within the
        // tolerance keeps its polygons. The second test covers a tolerance of zero, and there the
        // axes must match exactly.
        const bool within = std::fabs(d.x) < moveTolerance && std::fabs(d.y) < moveTolerance;
        const bool same = std::fabs(d.x) < 0.02f && std::fabs(d.y) < 0.02f && std::fabs(d.z) < 0.05f &&
                          s.m_fFrontX == frontX && s.m_fFrontY == frontY && s.m_fSideX == sideX &&
                          s.m_fSideY == sideY;
        if (within || same) {
            // The polygons are kept and only the look and the time change. m_vecPosn stays where
            // the polygons were projected, so slow drift adds up against it until the tolerance is
            // passed and the shadow is projected anew.
            s.m_nType = type;
            SetLook(s, texture, intensity, red, green, blue, verticalReach);
            Renew(s, textureScale, lingers);
            return true;
        }
        // Gives the old polygons back before the new projection, which may need them if the pool
        // is nearly empty. It also leaves the chain null, as the projection adds to whatever chain
        // it finds.
        s.Free();
    } else {
        for (int i = 0; i < kMaxStaticShadows; ++i) {
            if (ms_aStaticShadows[i].m_pPolyBunch == nullptr) {
                slot = i;
                break;
            }
        }
        // All slots are busy: the request is dropped, and no other shadow is pushed out for it.
        if (slot < 0) return true;
    }
    CStaticShadow& s = ms_aStaticShadows[slot];
    s.m_nId = id;
    s.m_nType = type;
    s.m_vecPosn = *pos;
    s.m_fFrontX = frontX;
    s.m_fFrontY = frontY;
    s.m_fSideX = sideX;
    s.m_fSideY = sideY;
    SetLook(s, texture, intensity, red, green, blue, verticalReach);
    Renew(s, textureScale, lingers);
    const bool made = GeneratePolysForStaticShadow(slot) > 0;
    // A slot without polygons counts as free; its identity goes with them.
    if (!made) s.m_nId = 0;
    return made;
}

// Fades the blob by distance, fits a rectangle to the vehicle's bounding box and requests it as a
// stored or a static shadow.
void Shadows::AddShadowVehicle(CEntity* vehicle, int kind, float leanAngle, bool playersVehicle) {
    MARROWFEN_TRACE("Shadows::AddShadowVehicle", kind);
    if (vehicle == nullptr) return;
    const int strength = CTimeCycle::m_currentCycle.shadowStrength;
    if (strength == 0) return;
    const CVector& cam = CameraService().Position();
    const CVector& at = vehicle->GetPosition();
    float d2 = (at.x - cam.x) * (at.x - cam.x) + (at.y - cam.y) * (at.y - cam.y);
    // A cutscene's camera sits further off; its shadows reach four times as far.
    if (CutsceneActivity::ms_bProcessing) d2 /= 4.0f;
    if (d2 >= 324.0f) return;
    const float d = std::sqrt(d2);
    // Full strength up to 13.5 units, then linear down to nothing at 18: a strength of 200 at
    // 15.75 units gives 200 * (1 - 2.25 / 4.5) = 100.
    const int s = d < 13.5f ? strength : static_cast<int>(strength * (1.0f - (d - 13.5f) / 4.5f));
    if (s <= 0) return;

    const CColModel* col = vehicle->GetColModel();
    if (col == nullptr) return;
    const CBox& box = col->m_boundingBox;
    float length = box.m_max.y - box.m_min.y;
    float width = box.m_max.x - box.m_min.x;
    float shift = 1.0f;
    if (kind == VEH_SHD_BIKE) {
        length *= 1.2f;
        shift = 0.05f;
    }
    CMatrix m;
    vehicle->GetTransform(&m);
    const CVector& fwd = m.forward;
    const CVector& right = m.right;
    const CVector& up = m.up;
    // Moves from the vehicle's origin to the middle of its box along the forward axis. With y from
    // -2 to 3 the length is 5, and 2.5 - 3 = -0.5 puts the centre half a unit ahead. A bike takes
    // only a twentieth of its shift.
    CVector centre = at - CVector(fwd.x, fwd.y, 0.0f) * (shift * (0.5f * length - box.m_max.y));
    CTexture* texture = g_pShadowCarTex;
    // On a bike lying over, the right axis points mostly up or down and covers little ground, so
    // the up axis gives the shadow its width instead.
    const bool onSide = kind == VEH_SHD_BIKE && std::fabs(right.z) > 0.6f;
    // Without its texture (said once at start-up) the blob would not show.
    if ((kind == VEH_SHD_BIKE ? g_pShadowBikeTex : g_pShadowCarTex) == nullptr) return;
    if (kind == VEH_SHD_BIKE) {
        // A lean of pi / 16, about 11 degrees, doubles the width.
        float widen = 1.0f + (16.0f / 3.1415927f) * std::fabs(leanAngle);
        if (vehicle->GetStatus() == 4 && std::fabs(right.z) > 0.6f) widen += 4.0f * std::fabs(right.z);
        width *= widen;
        texture = g_pShadowBikeTex;
    }
    const float frontX = fwd.x * 0.5f * length, frontY = fwd.y * 0.5f * length;
    const CVector& sideAxis = onSide ? up : right;
    float sideX = sideAxis.x * 0.5f * width, sideY = sideAxis.y * 0.5f * width;
    // With the vehicle turned over, its right axis lies on the other side of forward as seen from
    // above; negating the side keeps the texture from being mirrored.
    if (up.z <= 0.0f) {
        sideX = -sideX;
        sideY = -sideY;
    }
    const uint8_t c = Byte(s);
    // A moving vehicle would outrun the static tolerance again and again, so it is projected
    // afresh each frame. A parked one keeps its polygons while it stays within 0.1 units. The draw
    // distance passed is 0 because s already holds the fade.
    if (vehicle->GetMoveSpeed().Magnitude() > 0.1f || playersVehicle) {
        AddStoredShadow(1, texture, &centre, frontX, frontY, sideX, sideY, static_cast<int16_t>(s), c, c, c, 4.5f);
    } else {
        AddStaticShadow(IdentityFor(vehicle, 1), 1, texture, &centre, frontX, frontY, sideX, sideY,
                        static_cast<int16_t>(s), c, c, c, 4.5f, 1.0f, 0.0f, false, 0.1f);
    }
}

void Shadows::AddShadowCarLight(CEntity* vehicle, uint32_t id, CTexture* texture, const CVector& position,
                                float frontX, float frontY, float sideX, float sideY, uint8_t red, uint8_t green,
                                uint8_t blue, float) {
    if (texture == nullptr) return;  // nothing would show
    const CVector& cam = CameraService().Position();
    const float d2 = (position.x - cam.x) * (position.x - cam.x) + (position.y - cam.y) * (position.y - cam.y);
    const bool cutscene = CutsceneActivity::ms_bProcessing;
    if (d2 >= 729.0f && !cutscene) return;
    if (!cutscene) {
        // Half the larger side of the rectangle's axis-aligned bounds: a front of (3, 0) and a
        // side of (0, 1) give 3.
        const float r = std::max(std::fabs(frontX) + std::fabs(sideX), std::fabs(frontY) + std::fabs(sideY));
        if (!CameraService().IsSphereVisible(position, r)) return;
    }
    (void)vehicle;
    // The tolerance of 0.4 lets a slowly moving light keep its polygons for several frames, at the
    // price of the pool moving in small steps. AddStaticShadow fades it from 20.25 units out to
    // 27.
    AddStaticShadow(id, 2, texture, &position, frontX, frontY, sideX, sideY, 128, red, green, blue, 6.0f, 1.0f, 27.0f,
                    false, 0.4f);
}

// Frees the slots that were not renewed since the previous call, so it belongs once in a frame; a
// second call with no requests in between would drop every shadow that does not linger. A
// lingering one last renewed at 10000 ms is kept through 15000 and freed at the first call after
// that.
void Shadows::UpdateStaticShadows() {
    MARROWFEN_TRACE("Shadows::UpdateStaticShadows");
    for (CStaticShadow& s : ms_aStaticShadows) {
        if (s.m_pPolyBunch != nullptr && !s.m_bJustCreated) {
            if (!s.m_bTemp || CTimer::m_snTimeInMilliseconds > s.m_nTimeCreated + kLingerMs) s.Free();
        }
        s.m_bJustCreated = false;
    }
}

int Shadows::GeneratePolysForStaticShadow(int slot) {
    CStaticShadow& s = ms_aStaticShadows[slot];
    return ProjectOnto(s.m_vecPosn, s.m_fFrontX, s.m_fFrontY, s.m_fSideX, s.m_fSideY, s.m_nIntensity, s.m_nRed,
                       s.m_nGreen, s.m_nBlue, s.m_fZDistance, s.m_fScale, &s.m_pPolyBunch);
}

// Finds the sectors under the rectangle's bounds and adds up the polygons made in each. The new
// ones are put in front of the chain at `out`, so a caller wanting a fresh shadow passes a null
// chain.
int Shadows::ProjectOnto(const CVector& centre, float frontX, float frontY, float sideX, float sideY,
                         int16_t intensity, uint8_t red, uint8_t green, uint8_t blue, float verticalReach,
                         float textureScale, CPolyBunch** out) {
    if (CWorld::ms_aSectors == nullptr) return 0;
    const float hx = std::fabs(frontX) + std::fabs(sideX);
    const float hy = std::fabs(frontY) + std::fabs(sideY);
    const float minX = centre.x - hx, maxX = centre.x + hx, minY = centre.y - hy, maxY = centre.y + hy;
    // Sectors are 50 units wide and world 0 falls at index 18: -120 gives floor(-2.4 + 18) = 15.
    // Places off the map are clamped to the border sectors.
    auto cell = [](float v) { return CWorld::ClampSector(static_cast<int>(std::floor(v / 50.0f + 18.0f))); };
    // One scan serves all the sectors, so its Visit test spans the whole rectangle. A new one for
    // each sector would let a building listed in two of them take the same shadow twice.
    const CWorldScan scan;
    int made = 0;
    for (int y = cell(minY); y <= cell(maxY); ++y) {
        for (int x = cell(minX); x <= cell(maxX); ++x) {
            made += CastShadowSectorList(scan, CWorld::GetSector(x, y)->m_lists[world_walk::kBuildings], minX, minY,
                                         maxX, maxY, &centre, frontX, frontY, sideX, sideY, intensity, red, green,
                                         blue, verticalReach, textureScale, out);
        }
    }
    return made;
}

int Shadows::CastShadowSectorList(const CWorldScan& scan, CPtrList& list, float minX, float minY, float maxX,
                                  float maxY, const CVector* centre, float frontX, float frontY, float sideX,
                                  float sideY, int16_t intensity, uint8_t red, uint8_t green, uint8_t blue,
                                  float verticalReach, float textureScale, CPolyBunch** out) {
    int made = 0;
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !scan.Visit(e)) continue;
        if (!e->GetUsesCollision()) continue;
        const CColModel* col = e->GetColModel();
        if (col == nullptr || col->IsWalkable()) continue;
        if (!e->IsInCurrentArea()) continue;
        const CRect r = e->GetBoundRect();
        // In these bounds `top` is the larger y and `bottom` the smaller, hence the direction of
        // the last two comparisons.
        if (r.right < minX || r.left > maxX || r.top < minY || r.bottom > maxY) continue;
        const float z = e->GetPosition().z;
        // A coarse test on height that saves looking at triangles; it uses the box as it stands,
        // without the entity's rotation.
        if (z + col->m_boundingBox.m_max.z <= centre->z - verticalReach) continue;
        if (z + col->m_boundingBox.m_min.z >= centre->z) continue;
        made += CastShadowEntityXY(e, minX, minY, maxX, maxY, centre, frontX, frontY, sideX, sideY, intensity, red,
                                   green, blue, verticalReach, textureScale, out);
    }
    return made;
}

// Works in the entity's own frame, so that the collision triangles need no transforming; only the
// finished polygons go back to the world. The four bounds are not used here, as tighter ones are
// built from the corners. With a null `out`, g_ShadowBatch must already be open, or the polygons
// are counted but not drawn.
int Shadows::CastShadowEntityXY(CEntity* entity, float, float, float, float, const CVector* centre, float frontX,
                                float frontY, float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green,
                                uint8_t blue, float verticalReach, float textureScale, CPolyBunch** out) {
    const CColModel* col = entity->GetColModel();
    if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_numTriangles <= 0 ||
        col->m_pColData->m_pTriangles == nullptr) {
        return 0;
    }
    const CColData& data = *col->m_pColData;
    CMatrix m;
    entity->GetTransform(&m);
    // The shadow in the entity's frame: x along its right axis, y along its
    // forward axis.
    const CVector rel = *centre - m.pos;
    const CVector c(DotProduct(rel, m.right), DotProduct(rel, m.forward), rel.z);
    auto local2 = [&](float ax, float ay) {
        return CVector(ax * m.right.x + ay * m.right.y, ax * m.forward.x + ay * m.forward.y, 0.0f);
    };
    const CVector f = local2(frontX, frontY), s = local2(sideX, sideY);
    // The texture's u runs from minus side to plus side and its v from front to back, so the front
    // edge of the image lies along +f.
    const ShadowPoint corners[4] = {{c.x + f.x - s.x, c.y + f.y - s.y, 0.0f, 0.0f, 0.0f},
                                    {c.x + f.x + s.x, c.y + f.y + s.y, 0.0f, 1.0f, 0.0f},
                                    {c.x - f.x + s.x, c.y - f.y + s.y, 0.0f, 1.0f, 1.0f},
                                    {c.x - f.x - s.x, c.y - f.y - s.y, 0.0f, 0.0f, 1.0f}};
    float bx0 = corners[0].x, bx1 = bx0, by0 = corners[0].y, by1 = by0;
    for (const ShadowPoint& p : corners) {
        bx0 = std::min(bx0, p.x);
        bx1 = std::max(bx1, p.x);
        by0 = std::min(by0, p.y);
        by1 = std::max(by1, p.y);
    }
    // The band of heights is verticalReach tall and centred on the shadow's point: a reach of 4.5
    // takes 2.25 above and 2.25 below. A triangle is dropped only when it lies wholly outside, so
    // one that crosses the limit is still used whole.
    const float top = centre->z - m.pos.z + 0.5f * verticalReach;
    const float bottom = top - verticalReach;
    const ImmediateColour colour{red, green, blue, Byte(intensity)};

    int made = 0;
    auto castTriangle = [&](int t) {
        const CColTriangle& tri = data.m_pTriangles[t];
        CVector a, b, d;
        col->GetTrianglePoint(a, tri.m_a);
        col->GetTrianglePoint(b, tri.m_b);
        col->GetTrianglePoint(d, tri.m_c);
        CVector normal = CrossProduct(b - a, d - a);
        const float len = normal.Magnitude();
        // Skips triangles without area and those steeper than about 84 degrees, on which a shadow
        // from above would smear. This also keeps normal.z away from zero for the division further
        // down.
        if (!(len > 0.0f) || std::fabs(normal.z / len) <= 0.1f) return;
        if ((a.x <= bx0 && b.x <= bx0 && d.x <= bx0) || (a.x >= bx1 && b.x >= bx1 && d.x >= bx1) ||
            (a.y <= by0 && b.y <= by0 && d.y <= by0) || (a.y >= by1 && b.y >= by1 && d.y >= by1) ||
            (a.z >= top && b.z >= top && d.z >= top) || (a.z <= bottom && b.z <= bottom && d.z <= bottom)) {
            return;
        }
        ShadowPoint bufA[kClipPoints], bufB[kClipPoints];
        for (int i = 0; i < 4; ++i) bufA[i] = corners[i];
        int n = 4;
        // The buffers swap roles at each cut, so after three cuts the result is in bufB. Adding or
        // removing a cut would change which buffer has to be read below.
        n = ClipAgainstEdge(bufA, n, bufB, a, b - a);
        n = ClipAgainstEdge(bufB, n, bufA, b, d - b);
        n = ClipAgainstEdge(bufA, n, bufB, d, a - d);
        if (n < 3) return;
        // Heights on the triangle's plane, then back to the world.
        ShadowPoint world[kClipPoints];
        for (int i = 0; i < n; ++i) {
            const ShadowPoint& p = bufB[i];
            // Solves the triangle's plane for z. With a normal of (-1, 0, 2), a point 4 units
            // along x from a lies 2 units higher than a.
            const float pz = normal.z != 0.0f ? a.z - (normal.x * (p.x - a.x) + normal.y * (p.y - a.y)) / normal.z
                                              : a.z;
            const CVector w = Multiply4x3(m, CVector(p.x, p.y, pz));
            world[i] = ShadowPoint{w.x, w.y, w.z, p.u, p.v};
        }
        if (out != nullptr) {
            // With the pool empty the triangle is skipped and not counted, so a large shadow may
            // end up with some of its polygons missing.
            if (g_pEmptyBunchList == nullptr || n > CPolyBunch::kMaxVerts) return;
            CPolyBunch* bunch = g_pEmptyBunchList;
            g_pEmptyBunchList = bunch->m_pNext;
            bunch->m_pNext = *out;
            *out = bunch;
            bunch->m_nNumVerts = static_cast<int16_t>(n);
            for (int i = 0; i < n; ++i) {
                bunch->m_aVerts[i] = CVector(world[i].x, world[i].y, world[i].z);
                // Stores the coordinate in a byte: 0.5 becomes 100 and 1.0 becomes 200.
                // RenderStaticShadows multiplies by 0.005 to undo it, so the two factors must
                // change together.
                bunch->m_aU[i] = static_cast<uint8_t>(std::clamp(world[i].u * 200.0f, 0.0f, 255.0f));
                bunch->m_aV[i] = static_cast<uint8_t>(std::clamp(world[i].v * 200.0f, 0.0f, 255.0f));
            }
        } else {
            for (int i = 0; i < n; ++i) {
                world[i].u *= textureScale;
                world[i].v *= textureScale;
            }
            g_ShadowBatch.Polygon(world, n, colour.r, colour.g, colour.b, colour.a);
        }
        ++made;
    };

    if (data.m_pTree != nullptr) {
        const float radius =
            std::max(0.5f * verticalReach, std::max(std::fabs(frontX) + std::fabs(sideX), std::fabs(frontY) + std::fabs(sideY)));
        const CVector at(0.5f * (bx0 + bx1), 0.5f * (by0 + by1), top - 0.5f * verticalReach);
        AABBTreeQuery query;
        // The tree only proposes candidates near the shadow; castTriangle still makes the exact
        // tests on each. The sphere is given in the entity's frame, like the triangles.
        for (uint16_t t = data.m_pTree->StartQueryWithSphere(query, at, radius, false); t != kNoTriangle;
             t = query.NextTriangle()) {
            if (t < data.m_numTriangles) castTriangle(t);
        }
    } else {
        for (int t = 0; t < data.m_numTriangles; ++t) castTriangle(t);
    }
    return made;
}

void Shadows::RenderStaticShadows() {
    // With nothing to draw the render states are left as they are.
    bool any = false;
    for (const CStaticShadow& s : ms_aStaticShadows) any = any || (s.m_pPolyBunch != nullptr && s.m_pTexture != nullptr);
    if (!any) return;
    // Declared after the early return and kept to the end of the method, so the cull mode is
    // restored once all batches are closed.
    const CullingOff bothSides;
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
    // The marks let the outer loop pass over shadows that an earlier batch has already drawn.
    for (CStaticShadow& s : ms_aStaticShadows) s.m_bRendered = false;
    // Full fog halves the alpha: at a Foggyness of 0.5 the factor is 0.75, and an intensity of 128
    // is drawn as 96.
    const float fog = 1.0f - 0.5f * Weather::Foggyness;
    for (int i = 0; i < kMaxStaticShadows; ++i) {
        CStaticShadow& first = ms_aStaticShadows[i];
        if (first.m_pPolyBunch == nullptr || first.m_bRendered) continue;
        // A shadow whose texture is missing is left out.
        if (first.m_pTexture == nullptr) continue;
        SetRenderModeForShadowType(first.m_nType);
        g_ShadowBatch.Begin(first.m_pTexture);
        // Gathers the later slots with the same type and texture into this batch, which saves
        // state changes. Colour and alpha travel with the vertices, so shadows of different
        // strength can share it.
        for (int j = i; j < kMaxStaticShadows; ++j) {
            CStaticShadow& s = ms_aStaticShadows[j];
            if (s.m_pPolyBunch == nullptr || s.m_nType != first.m_nType || s.m_pTexture != first.m_pTexture) continue;
            const uint8_t alpha = Byte(static_cast<int>(s.m_nIntensity * fog));
            for (const CPolyBunch* b = s.m_pPolyBunch; b != nullptr; b = b->m_pNext) {
                ShadowPoint p[CPolyBunch::kMaxVerts];
                for (int k = 0; k < b->m_nNumVerts; ++k) {
                    p[k] = ShadowPoint{b->m_aVerts[k].x, b->m_aVerts[k].y, b->m_aVerts[k].z, b->m_aU[k] * 0.005f,
                                       b->m_aV[k] * 0.005f};
                }
                g_ShadowBatch.Polygon(p, b->m_nNumVerts, s.m_nRed, s.m_nGreen, s.m_nBlue, alpha);
            }
            s.m_bRendered = true;
        }
        g_ShadowBatch.End();
    }
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
}

void Shadows::RenderStoredShadows() {
    bool any = false;
    for (int i = 0; i < ms_nStoredShadows; ++i) any = any || ms_aStoredShadows[i].m_pTexture != nullptr;
    if (!any) {
        // The records are dropped even when nothing can be drawn; otherwise they would pile up
        // until AddStoredShadow had no room.
        ms_nStoredShadows = 0;
        return;
    }
    const CullingOff bothSides;
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(0));
    int type = -1;
    CTexture* texture = nullptr;
    for (int i = 0; i < ms_nStoredShadows; ++i) {
        const CStoredShadow& s = ms_aStoredShadows[i];
        if (s.m_pTexture == nullptr) continue;
        // Only neighbours in the list share a batch, so the shadows are drawn in the order they
        // were requested. The starting type of -1 matches no stored type, which makes the first
        // one open a batch.
        if (s.m_ShadowType != type || s.m_pTexture != texture) {
            g_ShadowBatch.End();
            type = s.m_ShadowType;
            texture = s.m_pTexture;
            SetRenderModeForShadowType(s.m_ShadowType);
            g_ShadowBatch.Begin(texture);
        }
        // The null `out` sends the polygons into the batch just opened, so the blend and texture
        // must be set before this call.
        ProjectOnto(s.m_vecPos, s.m_fFrontX, s.m_fFrontY, s.m_fSideX, s.m_fSideY, s.m_nIntensity, s.m_nRed,
                    s.m_nGreen, s.m_nBlue, s.m_fZDistance, 1.0f, nullptr);
    }
    g_ShadowBatch.End();
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(1));
    ms_nStoredShadows = 0;
}

// Turns the direction to the sun into a rectangle that stretches away from it; m is the horizontal
// length of that direction and grows as the sun sinks, if the vector has unit length.
void Shadows::CalcPedShadowValues(const CVector& toSun) {
    const float m = std::sqrt(toSun.x * toSun.x + toSun.y * toSun.y);
    if (!(m > 0.0f)) {
        // The sun straight overhead: a round shadow under the ped.
        g_fShadowFrontX = g_fShadowSideY = 0.5f;
        g_fShadowFrontY = g_fShadowSideX = 0.0f;
        g_fShadowDisplacementX = g_fShadowDisplacementY = 0.0f;
        return;
    }
    // The half length becomes 0.5 * (1 + m) and the half width stays 0.5. For (0.6, 0, 0.8) the
    // front is (-0.8, 0), the side (0, 0.5) and the displacement (-0.3, 0), so the shadow runs
    // from -1.1 to 0.5 along x. The edge towards the sun stays at 0.5 for any m; only the far end
    // moves.
    const float k = 0.5f * (1.0f + m) / m;
    g_fShadowFrontX = -toSun.x * k;
    g_fShadowFrontY = -toSun.y * k;
    g_fShadowSideX = -toSun.y * 0.5f / m;
    g_fShadowSideY = toSun.x * 0.5f / m;
    g_fShadowDisplacementX = -toSun.x * 0.5f;
    g_fShadowDisplacementY = -toSun.y * 0.5f;
}
