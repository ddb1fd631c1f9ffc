// The radar's drawing: the transforms between world, radar and screen, the
// frame's map (the round mini-map, the thumbnail, the big map with its
// input, legend and buttons), the locked zones' fog and the turning sprites.
#include "game/hud/radar/HUDRadar.h"

#include <algorithm>
#include <cmath>

#include "base/Maths.h"
#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/HudMenus.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"

namespace {

// ClipRadarPoly cuts the mini-map sections with this many chords, so a higher value rounds the
// map's rim but also adds corners that must fit in kMaxClipPoints.
constexpr int kMaskSegments = 30;
// A section starts with 4 corners, and each of the 4 square and 30 circle cuts normally adds at
// most one: 4 + 4 + 30 = 38, which fits. Raise this together with kMaskSegments.
constexpr int kMaxClipPoints = 40;
const CRGBA kFog(255, 255, 255, 120);
const CVector2D kDefaultBigMapCentre(198.0f, -73.0f);

// The fallback to 640 (and 480 for the height) keeps ViewX and ViewY from dividing by zero while
// the render mode has no size.
float FrameWidth() {
    const uint16_t w = cGu::sm_oRenderMode.fbWidth;
    return w != 0 ? float(w) : 640.0f;
}
float FrameHeight() {
    const uint16_t h = cGu::sm_oRenderMode.efbHeight;
    return h != 0 ? float(h) : 480.0f;
}
// Maps a pixel to the camera's 2D range: 0 gives the offset and the full frame width gives offset
// plus scale.
float ViewX(float x) { return CCamera::sm_f2dHorizOffset + (x / FrameWidth()) * CCamera::sm_f2dHorizScale; }
float ViewY(float y) { return CCamera::sm_f2dVertOffset + (y / FrameHeight()) * CCamera::sm_f2dVertScale; }

// A convex polygon of screen points as a fan of triangles in one batch.
void DrawFan(CTexture* texture, const CVector2D* points, const CVector2D* uvs, int count, const CRGBA& c) {
    // Every triangle shares points[0], so n points give n - 2 triangles, and the points must go
    // round the outline in order. uvs may be null when there is no texture to map.
    if (count < 3) return;
    QvlScreenSpaceBegin();
    NrRenderer::DrawTri2dBegin(texture);
    for (int i = 1; i + 1 < count; ++i) {
        const CVector2D& a = points[0];
        const CVector2D& b = points[i];
        const CVector2D& d = points[i + 1];
        const CVector2D ua = uvs != nullptr ? uvs[0] : CVector2D();
        const CVector2D ub = uvs != nullptr ? uvs[i] : CVector2D();
        const CVector2D ud = uvs != nullptr ? uvs[i + 1] : CVector2D();
        NrRenderer::DrawTri2dSetAll(ViewX(a.x), ViewY(a.y), ViewX(b.x), ViewY(b.y), ViewX(d.x), ViewY(d.y), ua.x, ua.y,
                                    ub.x, ub.y, ud.x, ud.y, c.red, c.green, c.blue, c.alpha, c.red, c.green, c.blue,
                                    c.alpha, c.red, c.green, c.blue, c.alpha);
    }
    NrRenderer::DrawTri2dEnd();
    QvlScreenSpaceEnd();
}

// Sutherland-Hodgman: keeps the part of the polygon on the inner side of
// the edge a -> b (the side its normal n points away from).
int ClipEdge(const CVector2D* in, int count, CVector2D* out, const CVector2D& a, const CVector2D& n) {
    // The buffers in and out must differ, because the last step wraps round to in[0] after out has
    // been written. An empty polygon gives 0.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const CVector2D& p = in[i];
        const CVector2D& q = in[(i + 1) % count];
        // dp and dq are distances along n, scaled by its length. Only their sign and ratio are
        // used, so n need not be a unit vector.
        const float dp = (p.x - a.x) * n.x + (p.y - a.y) * n.y;
        const float dq = (q.x - a.x) * n.x + (q.y - a.y) * n.y;
        // A point exactly on the edge counts as inside. Once out is full, further points are
        // dropped instead of being written past its end.
        if (dp <= 0.0f && kept < kMaxClipPoints) out[kept++] = p;
        if ((dp < 0.0f) != (dq < 0.0f) && dp != dq && kept < kMaxClipPoints) {
            // t is the share of the way from p to q at which the edge is crossed: dp = -1 and dq =
            // 3 give -1 / -4 = 0.25.
            const float t = dp / (dp - dq);
            out[kept++] = CVector2D(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        }
    }
    return kept;
}

}  // namespace

// The order is the legend's row order: row i shows this text and switches m_abToggles[i], so both
// must be reordered together.
const char* const HUDRadar::ms_ToggleKeys[kLegendRows] = {
    "MAP_TASKS",       "MAP_CLASSES",     "MAP_JOBS", "MAP_SHOPS",  "MAP_BUSSTOPS",
    "MAP_TRANSISTORS", "MAP_RUBBERBANDS", "MAP_GG",   "MAP_GNOMES", "MAP_SAVES",
};

// Indexed by button number, in step with m_aButtons and kButtonSizeKind.
const char* const HUDRadar::ms_ButtonKeys[kButtons] = {"MAP_THUMBNAIL", "MAP_SCROLL", "MAP_ZOOM",
                                                       "MAP_RECENTER",  "MAP_MENU",   "MAP_TOGGLE"};

namespace {
// The size kind of each button: which width and height pair of the
// record's metrics it takes.
constexpr int kButtonSizeKind[HUDRadar::kButtons] = {2, 1, 1, 0, 2, 2};
}  // namespace

float HUDRadar::PlayerHeading() const {
    const CPed* player = FindPlayerPed();
    return player != nullptr ? player->GetHeading() : 0.0f;
}

float HUDRadar::CameraHeading() const { return g_CameraManager.GetHeading(); }

bool HUDRadar::WideScreenBorders() const { return g_CameraManager.m_bBorderMode; }

// ---- Transforms ------------------------------------------------------------------

void HUDRadar::CalculateCachedSinCos() {
    // The map screens use a fixed quarter turn (sine 1, cosine 0), which sends world (100, 0) to
    // (0, 100), so world x runs up the screen and world y runs to the left.
    if (m_eMapState != MINIMAP) {
        m_fCachedSin = std::sin(CMaths::PI / 2.0f);
        m_fCachedCos = std::cos(CMaths::PI / 2.0f);
    } else if (m_bPointLocked) {
        m_fCachedSin = std::sin(m_fLockedAngle);
        m_fCachedCos = std::cos(m_fLockedAngle);
    } else {
        const float h = CameraHeading();
        // sin(h - π) is -sin h, so this pair belongs to the angle -h, while the locked point above
        // stores its angle's own pair. The same number therefore turns the map the opposite way in
        // the two cases.
        m_fCachedSin = std::sin(h - CMaths::PI);
        m_fCachedCos = std::cos(h);
    }
}

// The result has two scales. On the mini-map it is relative to the centre, with 1 at the range; on
// the map screens it is the world point turned about the origin, still in world units. Both need
// CalculateCachedSinCos to have run for the current state.
CVector2D HUDRadar::TransformRealWorldPointToRadarSpace(const CVector2D& w) const {
    const float s = m_fCachedSin, c = m_fCachedCos;
    if (m_eMapState != MINIMAP) return CVector2D(c * w.x - s * w.y, s * w.x + c * w.y);
    const float range = m_fRadarRange > 0.0f ? m_fRadarRange : 1.0f;
    const float dx = (w.x - m_RadarCentre2D.x) / range, dy = (w.y - m_RadarCentre2D.y) / range;
    return CVector2D(c * dx + s * dy, -s * dx + c * dy);
}

// The exact inverse of the transform above, with the rotation transposed: with range 40, centre
// (100, 50) and no turn, (1, 0) gives (140, 50). DrawSectionPolygon relies on the round trip, so
// change both together. The range has no fallback here; DrawMap keeps it positive.
CVector2D HUDRadar::TransformRadarPointToRealWorldSpace(const CVector2D& r) const {
    const float s = m_fCachedSin, c = m_fCachedCos;
    if (m_eMapState != MINIMAP) return CVector2D(c * r.x + s * r.y, -s * r.x + c * r.y);
    return CVector2D((c * r.x - s * r.y) * m_fRadarRange + m_RadarCentre2D.x,
                     (s * r.x + c * r.y) * m_fRadarRange + m_RadarCentre2D.y);
}

// Radar y points up and screen y points down, hence the minus sign on y in all three cases.
CVector2D HUDRadar::TransformRadarPointToScreenSpace(const CVector2D& r) const {
    if (m_eMapState == MINIMAP)
        return CVector2D(m_MiniCentre.x + r.x * m_fMiniRadius * CSprite2d::s_gPAR_x,
                         m_MiniCentre.y - r.y * m_fMiniRadius * CSprite2d::s_gPAR_y);
    const float section = SectionSize();
    if (m_eMapState == BIGMAP) {
        // The view centre goes through the same turn as the point, so that the difference between
        // them can be scaled straight to pixels.
        const CVector2D rc = TransformRealWorldPointToRadarSpace(m_BigMapCentre);
        return CVector2D(0.5f * float(SCREEN_WIDTH) + (r.x - rc.x) * m_fBigPixelsPerSectionX / section,
                         0.5f * float(SCREEN_HEIGHT) - (r.y - rc.y) * m_fBigPixelsPerSectionY / section);
    }
    // The thumbnail: map texels (the map's middle at half its size), then
    // the source rectangle's share of the thumbnail.
    const float half = 0.5f * formats::kRadarMapSize / m_fThumbWorldPerTexel;
    const float tx = r.x / m_fThumbWorldPerTexel + half, ty = -r.y / m_fThumbWorldPerTexel + half;
    // At least one texel, so that an empty source rectangle cannot cause a division by zero.
    const float sw = std::max(m_afThumbSource[2] - m_afThumbSource[0], 1.0f);
    const float sh = std::max(m_afThumbSource[3] - m_afThumbSource[1], 1.0f);
    return CVector2D(m_ThumbRect.left + (tx - m_afThumbSource[0]) / sw * (m_ThumbRect.right - m_ThumbRect.left),
                     m_ThumbRect.top + (ty - m_afThumbSource[1]) / sh * (m_ThumbRect.bottom - m_ThumbRect.top));
}

CVector2D HUDRadar::TransformRealWorldToTexCoordSpace(const CVector2D& world, int column, int row) const {
    const int n = m_nSections;
    const float size = SectionSize();
    // The grid is centred on the world origin and rows count downwards from the largest y. With 4
    // sections of 100, column 1 starts at x = -100 and row 1 has its top at y = 100.
    const float left = (float(column) - 0.5f * float(n)) * size;
    const float top = (float(n - row) - 0.5f * float(n)) * size;
    // In that same section, world (-50, 75) gives u = 0.5 and v = 0.25. The lower limit absorbs
    // small negative values from rounding at the left and top edges.
    const float u = std::clamp((world.x - left) / size, 0.0f, 8.0f);
    const float v = std::clamp((top - world.y) / size, 0.0f, 8.0f);
    return CVector2D(u, v);
}

float HUDRadar::LimitRadarPoint(CVector2D& point) const {
    // Returns the length from before the limit, so a caller can tell that the point lay outside:
    // (3, 4) becomes (0.6, 0.8) and 5 is returned. On the map screens the point is left as it is.
    const float d = point.Magnitude();
    if (m_eMapState == MINIMAP && d > 1.0f) point = CVector2D(point.x / d, point.y / d);
    return d;
}

bool HUDRadar::IsPointInsideRadar(const CVector2D& point) const {
    if (m_eMapState != MINIMAP) return true;
    // This tests the square around the circle, not the circle: (0.9, 0.9) passes although its
    // length is about 1.27.
    return point.x >= -1.0f && point.x <= 1.0f && point.y >= -1.0f && point.y <= 1.0f;
}

void HUDRadar::GetTextureCorners(int column, int row, CVector2D* corners) const {
    const int n = m_nSections;
    const float size = SectionSize();
    const float left = (float(column) - 0.5f * float(n)) * size;
    const float top = (float(n - row) - 0.5f * float(n)) * size;
    // The corners go round the outline, as ClipRadarPoly and DrawFan need. A crosswise order would
    // give a folded polygon.
    corners[0] = CVector2D(left, top);
    corners[1] = CVector2D(left + size, top);
    corners[2] = CVector2D(left + size, top - size);
    corners[3] = CVector2D(left, top - size);
}

// Reads exactly four points from in, and out must have room for kMaxClipPoints. The points are in
// radar space, where the mini-map's rim is at 1. The result can be 0 when the section lies wholly
// outside.
int HUDRadar::ClipRadarPoly(CVector2D* out, const CVector2D* in) const {
    CVector2D a[kMaxClipPoints], b[kMaxClipPoints];
    int count = 4;
    for (int i = 0; i < 4; ++i) a[i] = in[i];
    // The square -1..1.
    const CVector2D edges[4][2] = {{{1.0f, 0.0f}, {1.0f, 0.0f}},
                                   {{-1.0f, 0.0f}, {-1.0f, 0.0f}},
                                   {{0.0f, 1.0f}, {0.0f, 1.0f}},
                                   {{0.0f, -1.0f}, {0.0f, -1.0f}}};
    // The square is centred on the origin, so each side's midpoint also serves as its outward
    // normal. The result is copied back because ClipEdge cannot work in place.
    for (const auto& e : edges) {
        count = ClipEdge(a, count, b, e[0], e[1]);
        std::copy(b, b + count, a);
    }
    // The mini-map's round mask, the same 30 segments the mask fan has.
    if (m_eMapState == MINIMAP) {
        // Stops early once fewer than three points remain, since nothing is left to draw.
        for (int k = 0; k < kMaskSegments && count >= 3; ++k) {
            const float a0 = 2.0f * CMaths::PI * float(k) / float(kMaskSegments);
            const float a1 = 2.0f * CMaths::PI * float(k + 1) / float(kMaskSegments);
            const CVector2D p(std::cos(a0), std::sin(a0)), q(std::cos(a1), std::sin(a1));
            // For the first chord, p = (1, 0) and q is about (0.978, 0.208), which gives (0.208,
            // 0.022), pointing away from the centre.
            const CVector2D normal(q.y - p.y, p.x - q.x);  // outward for a counter-clockwise edge
            count = ClipEdge(a, count, b, p, normal);
            std::copy(b, b + count, a);
        }
    }
    std::copy(a, a + count, out);
    return count;
}

// Works in screen pixels, unlike LimitRadarPoint, and keeps the point 5 pixels inside the rim.
// With radius 50, an offset of (60, 80) has length 100 and becomes (27, 36).
void HUDRadar::ClipToMapEdge(float& x, float& y) const {
    if (m_eMapState != MINIMAP) return;
    const float dx = x - m_MiniCentre.x, dy = y - m_MiniCentre.y;
    const float limit = m_fMiniRadius - 5.0f, d = std::sqrt(dx * dx + dy * dy);
    // The second test matters when the radius is under 5: the limit is then negative, and a point
    // right at the centre would otherwise be divided by zero.
    if (d <= limit || d <= 0.0f) return;
    x = m_MiniCentre.x + dx * limit / d;
    y = m_MiniCentre.y + dy * limit / d;
}

// ---- The frame -------------------------------------------------------------------

void HUDRadar::Draw() {
    MARROWFEN_TRACE("HUDRadar::Draw");
    m_bShownThisFrame = true;
    if (m_eMapState == MINIMAP) {
        const int type = Area(CGameState::currArea).mapType;
        // With RING_ONLY the sections and the frame picture are left out, but the rest of the pass
        // still runs, blips included.
        if (type == RadarMapEnum::RING_ONLY) m_bShownThisFrame = false;
        if (type == RadarMapEnum::NONE) {
            // The current zone is kept up to date even though nothing is drawn, because the normal
            // update below is skipped by the return.
            if (const CPed* player = FindPlayerPed()) m_nCurrentZone = GetBlipZone(player->GetPosition());
            return;
        }
    }
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 0);
    DrawMap();
    // Comes after DrawMap, which moves m_RadarCentre on the mini-map. The map screens leave that
    // point alone, so scrolling them does not change the current zone.
    m_nCurrentZone = GetBlipZone(m_RadarCentre);
    if (m_eMapState == MINIMAP && m_bShownThisFrame && !WideScreenBorders()) {
        if (CTexture* frame = CHud::m_HUDTexturePtrs[113])
            CSprite2d::DrawRect(m_MiniRect.left, m_MiniRect.bottom, m_MiniRect.right, m_MiniRect.top, frame,
                                CRGBA(16, 16, 16, 255), CVector2D(0.0f, 1.0f), CVector2D(1.0f, 0.0f));
    }
    // Blips go over both the map and its frame, and on the big map the legend goes over them.
    DrawBlips();
    DrawSleep();
    if (m_eMapState == BIGMAP) DrawLegend();
}

void HUDRadar::DrawMap() {
    const CPed* player = FindPlayerPed();
    // A locked point counts only on the mini-map. Without a player the last centre is used again,
    // so the map stays where it was.
    CVector position = m_bPointLocked && m_eMapState == MINIMAP ? m_LockedPoint
                       : player != nullptr                       ? player->GetPosition()
                                                                 : m_RadarCentre;
    // Leaves before the range is eased, so the zoom stands still while the borders are up and
    // carries on from there afterwards.
    if (m_eMapState == MINIMAP && WideScreenBorders()) return;
    // Must come before any drawing, as every transform of the frame reads the cached pair.
    CalculateCachedSinCos();
    m_nRadarLevel = GetRadarLevel(position);
    // When the player's position gives level 0 but the camera is in the school, the level is taken
    // from the camera's position instead.
    if (m_nRadarLevel == 0 && IsInSchool(g_CameraManager.GetPosition()))
        m_nRadarLevel = GetRadarLevel(g_CameraManager.GetPosition());

    const bool inVehicle = player != nullptr && player->IsInVehicle();
    if (m_nRadarLevel != 0) {
        // On a level other than 0 the range jumps straight to its setting; only level 0 eases
        // towards its target.
        m_fRadarRange = float(m_aRangeSettings[3]);
    } else {
        const float target = inVehicle ? float(m_aRangeSettings[1]) : 40.0f;
        // Moves one step per frame, and min and max stop it at the target: from 40 with a step of
        // 4 and a target of 50, it goes 44, 48, 50.
        if (m_fRadarRange < target)
            m_fRadarRange = std::min(m_fRadarRange + m_fRangeStep, target);
        else
            m_fRadarRange = std::max(m_fRadarRange - m_fRangeStep, target);
        m_fRadarRange = std::max(m_fRadarRange, 40.0f);
        // Comes after the lower limit of 40, so a vehicle setting below 40 still wins.
        if (inVehicle) m_fRadarRange = std::min(m_fRadarRange, float(m_aRangeSettings[1]));
    }
    // The inverse transform multiplies by the range, so a zero here would collapse every section
    // onto the centre.
    if (m_fRadarRange <= 0.0f) m_fRadarRange = 40.0f;

    switch (m_eMapState) {
        case MINIMAP: {
            m_RadarCentre = position;
            m_RadarCentre2D = CVector2D(position.x, position.y);
            // After a map screen, the exterior sections it loaded go on the
            // next indoor frames, pass by pass until one frees nothing.
            if (m_bExteriorReleased && m_nRadarLevel != 0) {
                // Cleared before the scan and raised again for every dictionary still found
                // loaded. Only a scan that finds none leaves it down and ends the passes.
                m_bExteriorReleased = false;
                const int n = m_nSections;
                for (int s = 0; s < n * n; ++s) {
                    const int slot = m_bWinter ? m_aWinterTxd[s] : m_aExteriorTxd[s];
                    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) continue;
                    CStreaming::RemoveTxd(slot);
                    m_bExteriorReleased = true;
                }
            }
            if (m_bShownThisFrame) DrawRadarMiniMap();
            break;
        }
        case THUMBNAIL:
            // Notes that a map screen has been open, so that the mini-map branch above later
            // releases the exterior sections.
            m_bExteriorReleased = true;
            m_RadarCentre2D = m_BigMapCentre;
            DrawThumbnailMap();
            break;
        case BIGMAP:
            m_bExteriorReleased = true;
            m_RadarCentre2D = m_BigMapCentre;
            DrawRadarBigMap();
            break;
    }
}

void HUDRadar::DrawRadarMask() {
    // The mask is the 30-sided circle ClipRadarPoly cuts every section to:
    // the software picture needs no depth pass for it.
}

void HUDRadar::DrawRadarMiniMap() {
    // Paired with the pop at the end; an early return added in between would leave the state
    // pushed.
    NrRenderer::PushRenderState(QVLRS_ZCOMPARE);
    DrawRadarMask();
    StreamRadarSections(m_RadarCentre);
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
    int column = 0, row = 0;
    SectionOf(m_RadarCentre2D, column, row);
    // The 3 by 3 block round the centre's section covers the whole circle as long as the range is
    // no longer than one section's side. Neighbours off the grid are dropped in SectionTexture.
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c) DrawRadarSection(c, r);
    NrRenderer::PopRenderState();
}

CTexture* HUDRadar::SectionTexture(int column, int row, bool interior) {
    const HUDRadar& radar = Get();
    const int n = radar.m_nSections;
    // Callers loop over neighbours without checking the grid, so this test is what keeps the
    // section index within the tables.
    if (column < 0 || column >= n || row < 0 || row >= n) return nullptr;
    const int section = column + row * n;
    const int slot = GetRadarTxdIds(section, interior);
    CTexDictionary* dict = slot >= 0 ? CTxdStore::GetDictionary(slot) : nullptr;
    // A section whose dictionary is not loaded gives null and is simply not drawn this frame. The
    // callers ask for streaming before they draw.
    if (dict == nullptr) return nullptr;
    char name[32];
    GetRadarTextureName(name, sizeof name, radar.m_bWinter ? 2 : 0, section, interior);
    return name[0] != '\0' ? dict->FindNamedTexture(name) : nullptr;
}

void HUDRadar::DrawRadarSection(int column, int row) {
    if (CTexture* texture = SectionTexture(column, row, LookForInteriorTxd()))
        DrawSectionPolygon(texture, column, row, false);
}

// Clipping creates corners that have no texture coordinates, so each clipped point is taken back
// to world space and measured against its section. The big map skips the clipping and draws the
// whole quad.
void HUDRadar::DrawSectionPolygon(CTexture* texture, int column, int row, bool bigMap) {
    CVector2D corners[4], radar[4];
    GetTextureCorners(column, row, corners);
    for (int i = 0; i < 4; ++i) radar[i] = TransformRealWorldPointToRadarSpace(corners[i]);
    CVector2D clipped[kMaxClipPoints];
    const int count = bigMap ? 4 : ClipRadarPoly(clipped, radar);
    if (bigMap) std::copy(radar, radar + 4, clipped);
    if (count < 3) return;
    CVector2D screen[kMaxClipPoints], uv[kMaxClipPoints];
    for (int i = 0; i < count; ++i) {
        uv[i] = TransformRealWorldToTexCoordSpace(TransformRadarPointToRealWorldSpace(clipped[i]), column, row);
        screen[i] = TransformRadarPointToScreenSpace(clipped[i]);
    }
    DrawFan(texture, screen, uv, count, CRGBA(255, 255, 255, 255));
}

// ---- The map screens ---------------------------------------------------------------

void HUDRadar::CalculateBigMapVariables() {
    const float section = SectionSize();
    // Zoom divides the section's size, so a larger zoom value shows more of the world.
    m_fBigPixelsPerSectionX = m_fBigSectionWidth / m_fBigMapZoom * CSprite2d::s_gPAR_x;
    m_fBigPixelsPerSectionY = m_fBigSectionHeight / m_fBigMapZoom * CSprite2d::s_gPAR_y;
    // a is half the screen's height in world units and b half its width. The quarter turn puts
    // world x on the vertical axis, so a limits x and b limits y. With 100-unit sections at 120
    // pixels and a height of 480, a is 200 and x stays within -120 to 600.
    const float a = section * (0.5f * float(SCREEN_HEIGHT)) / m_fBigPixelsPerSectionY;
    const float b = section * (0.5f * float(SCREEN_WIDTH)) / m_fBigPixelsPerSectionX;
    // When the view is larger than the map the upper limit falls below the lower one, which
    // std::clamp does not allow. The inner max then makes them equal: a = 600 gives 280 for both.
    m_BigMapCentre.x = std::clamp(m_BigMapCentre.x, -320.0f + a, std::max(-320.0f + a, 800.0f - a));
    m_BigMapCentre.y = std::clamp(m_BigMapCentre.y, -720.0f + b, std::max(-720.0f + b, 640.0f - b));
    m_fThumbWorldPerTexel = m_fThumbTexelScale > 0.0f ? m_fThumbTexelScale : 1.0f;
    // Seventeen sections across the screen at the most zoomed-out.
    m_fZoomUpper = std::max(m_fZoomLower, 17.0f * m_fBigSectionWidth * CSprite2d::s_gPAR_x / float(SCREEN_WIDTH));
    // Needs m_fZoomLower not above m_fZoomUpper, which the max above ensures.
    m_fBigMapZoom = std::clamp(m_fBigMapZoom, m_fZoomLower, m_fZoomUpper);
    if (m_eMapState != MINIMAP) {
        int column = 0, row = 0;
        SectionOf(m_BigMapCentre, column, row);
        StreamRadarSections(column, row);
    }
}

void HUDRadar::ProcessBigMapInput() {
    const float sx = Platform_GetUserInputState(UserInput::Type(16), 0) * 10.0f;
    const float sy = Platform_GetUserInputState(UserInput::Type(17), 0) * 10.0f;
    if (Platform_GetUserInputState(UserInput::Type(2), 0) > 0.0f) {
        // Acts on every frame the input is held, 0.1 at a time. The sizes are recalculated at once
        // because the view limits depend on the zoom.
        m_fBigMapZoom = std::max(m_fZoomLower, m_fBigMapZoom - 0.1f);
        CalculateBigMapVariables();
    }
    if (Platform_GetUserInputState(UserInput::Type(3), 0) > 0.0f) {
        m_fBigMapZoom = std::min(m_fZoomUpper, m_fBigMapZoom + 0.1f);
        CalculateBigMapVariables();
    }
    if (Platform_GetUserInputState(UserInput::Type(6), 0) > 0.0f) {
        // Goes back to a fixed world point, not to the player.
        m_BigMapCentre = kDefaultBigMapCentre;
        HudMenus().ActionPerformed(false);
    }
    // Reacts to the press and not to holding, otherwise the edit mode would flip on every frame.
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::Type(8), 0)) {
        m_bLegendEdit = !m_bLegendEdit;
        HudMenus().ActionPerformed(false);
    }
    if (m_bLegendEdit) {
        // InputReady and ActionPerformed pace the steps while the stick is held. The row stops at
        // either end and does not wrap.
        if (sy < -0.5f && HudMenus().InputReady()) {
            m_nLegendRow = std::min(kLegendRows - 1, m_nLegendRow + 1);
            HudMenus().ActionPerformed(true);
        } else if (sy > 0.5f && HudMenus().InputReady()) {
            m_nLegendRow = std::max(0, m_nLegendRow - 1);
            HudMenus().ActionPerformed(true);
        }
        if (Platform_GetUserInputState_IsBeingPressed(UserInput::Type(9), 0))
            m_abToggles[m_nLegendRow] = !m_abToggles[m_nLegendRow];
    } else {
        // The big map lies a quarter turn round: the stick's y scrolls x.
        const float scale = 1.75f * m_fBigMapZoom / std::max(m_fZoomUpper, 0.0001f);
        if (std::fabs(sy) > 0.0001f) {
            // Scrolling is slower when zoomed in, because the scale reaches 1.75 only at the
            // widest zoom. Whole units are kept: a stick value of 10 there gives 17.5, so 17, and
            // steps under 1 do nothing.
            m_BigMapCentre.x += std::trunc(sy * scale);
            HudMenus().InhibitInput();
        }
        if (std::fabs(sx) > 0.0001f) {
            m_BigMapCentre.y += std::trunc(sx * scale);
            HudMenus().InhibitInput();
        }
        m_nLegendRow = 0;
    }
    // Brings a centre that has just been scrolled or reset back within the map's limits and
    // requests the sections around it.
    CalculateBigMapVariables();
}

void HUDRadar::DrawRadarBigMap() {
    // Input comes first, so the sections streamed and drawn below already match the new centre and
    // zoom.
    ProcessBigMapInput();
    int column = 0, row = 0;
    SectionOf(m_BigMapCentre, column, row);
    StreamRadarSections(column, row);
    CStreaming::Update();
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)), CRGBA(40, 44, 48, 255));
    // Sections from the centre to the side of the screen, plus one for the partly visible edge: a
    // width of 640 at 100 pixels per section gives int(1 + 3.2) = 4.
    const int k = int(1.0f + 0.5f * float(SCREEN_WIDTH) / std::max(m_fBigPixelsPerSectionX, 1.0f));
    const int n = m_nSections;
    // Only rows 2 to 18 and columns 6 to 19 are drawn, cut further to the grid's size.
    for (int r = std::max({row - k, 2, 0}); r <= std::min({row + k, 18, n - 1}); ++r)
        for (int c = std::max({column - k, 6, 0}); c <= std::min({column + k, 19, n - 1}); ++c) DrawBigMapSection(c, r);
    DrawZone();
}

void HUDRadar::DrawBigMapSection(int column, int row) {
    // Passes false for the interior, so the big map shows the exterior even while the player is
    // indoors.
    if (CTexture* texture = SectionTexture(column, row, false)) DrawSectionPolygon(texture, column, row, true);
}

void HUDRadar::DrawThumbnailMap() {
    const CRect& t = m_ThumbRect;
    const float half = 0.5f * formats::kRadarMapSize / m_fThumbWorldPerTexel;
    const float sw = std::max(m_afThumbSource[2] - m_afThumbSource[0], 1.0f);
    const float sh = std::max(m_afThumbSource[3] - m_afThumbSource[1], 1.0f);
    // The map picture comes as four quarters in a row of m_aPieces, left to right and then top to
    // bottom, with a separate set for winter.
    const int first = m_bWinter ? 10 : 6;
    for (int q = 0; q < 4; ++q) {
        // The quarter's texels, and the part of the source rectangle in it.
        const float qx0 = float(q % 2) * half, qy0 = float(q / 2) * half;
        // Cuts the source rectangle to this quarter. With half = 256 and a source from 200 to 400,
        // the left quarter gives 200 to 256 and the right one 256 to 400, so they meet 28% of the
        // way across the thumbnail.
        const float x0 = std::max(qx0, m_afThumbSource[0]), x1 = std::min(qx0 + half, m_afThumbSource[2]);
        const float y0 = std::max(qy0, m_afThumbSource[1]), y1 = std::min(qy0 + half, m_afThumbSource[3]);
        if (x0 >= x1 || y0 >= y1) continue;
        const float left = t.left + (x0 - m_afThumbSource[0]) / sw * (t.right - t.left);
        const float right = t.left + (x1 - m_afThumbSource[0]) / sw * (t.right - t.left);
        const float top = t.top + (y0 - m_afThumbSource[1]) / sh * (t.bottom - t.top);
        const float bottom = t.top + (y1 - m_afThumbSource[1]) / sh * (t.bottom - t.top);
        CSprite2d::DrawRect(left, top, right, bottom, m_aPieces[first + q].GetTexture(), CRGBA(215, 215, 215, 255),
                            CVector2D((x0 - qx0) / half, (y0 - qy0) / half),
                            CVector2D((x1 - qx0) / half, (y1 - qy0) / half));
    }
    // DrawZone's polygons are held to this rectangle, so it must be set before the call. The
    // border is drawn afterwards and covers the fog's edge.
    m_PolyClip = m_ThumbRect;
    DrawZone();
    const CRGBA border(32, 40, 56, 255);
    CSprite2d::DrawRect(CRect(t.left - 4.0f, t.top - 4.0f, t.right + 4.0f, t.top), border);
    CSprite2d::DrawRect(CRect(t.left - 4.0f, t.bottom, t.right + 4.0f, t.bottom + 4.0f), border);
    CSprite2d::DrawRect(CRect(t.left - 4.0f, t.top, t.left, t.bottom), border);
    CSprite2d::DrawRect(CRect(t.right, t.top, t.right + 4.0f, t.bottom), border);
    int column = 0, row = 0;
    SectionOf(m_BigMapCentre, column, row);
    StreamRadarSections(column, row);
}

void HUDRadar::DrawZone() {
    const int chapter = GameTime().CurrentChapter();
    const int firstLocked = chapter <= 0 ? 2 : chapter == 1 ? 3 : chapter == 2 ? 4 : chapter == 3 ? 5 : 6;
    for (int z = 0; z < formats::kMapZones; ++z) {
        // Zones 0 and 1 are fogged in every chapter, while those from 2 up open one by one. In
        // chapter 2 the first locked zone is 4, so zones 2 and 3 are skipped.
        if (z >= 2 && z < firstLocked) continue;
        const formats::MapZone& zone = m_Zones[size_t(z)];
        // Vertices are stored as x, y pairs and triangles as three indexes each, hence the
        // divisions.
        RenderPoly(int(zone.vertices.size() / 2), zone.vertices.data(), int(zone.triangles.size() / 3),
                   zone.triangles.data(), kFog);
    }
}

void HUDRadar::RenderPoly(int vertexCount, const float* vertices, int triangleCount, const int* triangles,
                          const CRGBA& colour) {
    for (int t = 0; t < triangleCount; ++t) {
        CVector2D p[3];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const int v = triangles[3 * t + k];
            // A bad index drops its whole triangle, while the others are still drawn.
            if (v < 0 || v >= vertexCount) {
                ok = false;
                break;
            }
            CVector2D s = TransformRadarPointToScreenSpace(
                TransformRealWorldPointToRadarSpace(CVector2D(vertices[2 * v], vertices[2 * v + 1])));
            // Corners are clamped to the rectangle one by one, so a triangle lying wholly beyond
            // one side collapses to no area.
            s.x = std::clamp(s.x, m_PolyClip.left, m_PolyClip.right);
            s.y = std::clamp(s.y, m_PolyClip.top, m_PolyClip.bottom);
            p[k] = s;
        }
        if (ok) DrawFan(nullptr, p, nullptr, 3, colour);
    }
}

void HUDRadar::DrawRotatingRadarSprite(CSprite2d* sprite, float x, float y, float angle, uint8_t alpha) {
    if (sprite == nullptr) return;
    // d is the distance from the middle to a corner, so 11 makes a square with sides of about 15.6
    // pixels.
    float a = 0.0f, d = 11.0f;
    if (m_eMapState == MINIMAP) {
        // The camera heading is added so that the sprite turns with the map. The -π/4 puts the
        // corners on the diagonals, which makes the sprite upright when angle and heading add up
        // to 0.
        a = angle + CameraHeading() - CMaths::PI / 4.0f;
    } else {
        a = angle + 3.0f * CMaths::PI / 4.0f;
        if (m_eMapState == BIGMAP) {
            const float h = m_fBigSectionHeight;
            const float span = h / m_fZoomUpper - h / m_fZoomLower;
            // t runs from 0 where the section's pixel width equals h / m_fZoomLower to 1 where it
            // equals h / m_fZoomUpper, so the icon shrinks from 2.5 times its size to 1 time as
            // the map zooms out. Equal limits give t = 0.
            const float t = span != 0.0f ? (m_fBigPixelsPerSectionX - h / m_fZoomLower) / span : 0.0f;
            d = m_fBlipIconSize * (1.0f + 1.5f * (1.0f - t));
        }
    }
    // The corners at a + k·π/2, counter-clockwise on the screen.
    CVector2D corner[4];
    for (int k = 0; k < 4; ++k) {
        const float ak = a + float(k) * CMaths::PI / 2.0f;
        corner[k] = CVector2D(x + d * std::cos(ak) * CSprite2d::s_gPAR_x, y - d * std::sin(ak) * CSprite2d::s_gPAR_y);
    }
    if (sprite->GetTexture() == nullptr) {
        CSprite2d::Draw2DPolygon(corner[2].x, corner[2].y, corner[1].x, corner[1].y, corner[3].x, corner[3].y,
                                 corner[0].x, corner[0].y, CRGBA(235, 235, 235, alpha));
        return;
    }
    // The corners are passed in rows, not round the outline. With a = -π/4, corner 2 is upper
    // left, 1 upper right, 3 lower left and 0 lower right.
    CSprite2d::DrawSkewed(corner[2].x, corner[2].y, corner[1].x, corner[1].y, corner[3].x, corner[3].y, corner[0].x,
                          corner[0].y, sprite->GetTexture(), CRGBA(255, 255, 255, alpha), CVector2D(0.0f, 0.0f),
                          CVector2D(1.0f, 1.0f));
}

// ---- The legend ----------------------------------------------------------------------

void HUDRadar::DrawButton(int button, float x) {
    if (button < 0 || button >= kButtons) return;
    const int kind = kButtonSizeKind[button];
    // The kind picks a width and height pair that starts at index 1: kind 2 reads entries 5 and 6.
    const float w = m_afButtonMetrics[1 + 2 * kind] * CSprite2d::s_gPAR_x;
    const float h = m_afButtonMetrics[2 + 2 * kind] * CSprite2d::s_gPAR_y;
    const float y = m_ButtonLine.y;
    // x and m_ButtonLine.y give the button's middle, and the label starts 2 pixels below its lower
    // edge.
    CSprite2d::DrawRect(x - 0.5f * w, y + 0.5f * h, x + 0.5f * w, y - 0.5f * h, m_aButtons[button].GetTexture(),
                        CRGBA(255, 255, 255, 255), CVector2D(0.0f, 1.0f), CVector2D(1.0f, 0.0f));
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(CRGBA(235, 235, 235, 255));
    CFont::PrintString(x, y + 0.5f * h + 2.0f, TextManager::Get(ms_ButtonKeys[button]));
}

void HUDRadar::DrawLegend() {
    const float step = 96.0f * CSprite2d::s_gPAR_x;
    for (int i = 0; i < 5; ++i) DrawButton(i, m_ButtonLine.x + float(i) * step);
    if (m_bLegendEdit) {
        CFont::Reset();
        // The scale must be set before measuring, as the box below takes its width from the
        // longest label in the current texts.
        CFont::SetScale(TextSizeEnum::SMALL);
        float widest = 0.0f;
        for (const char* key : ms_ToggleKeys) widest = std::max(widest, CFont::GetStringWidth(TextManager::Get(key), true));
        const float width = widest + 72.0f;
        // Without a line height from the record 16 is used, which makes the box 16 * 10 + 8 = 168
        // high for the ten rows.
        const float line = m_fLegendLine > 0.0f ? m_fLegendLine : 16.0f;
        const CRect box(m_LegendRect.left, m_LegendRect.top, m_LegendRect.left + width,
                        m_LegendRect.top + line * float(kLegendRows) + 8.0f);
        CSprite2d::DrawRect(box, CRGBA(16, 16, 16, 200));
        for (int row = 0; row < kLegendRows; ++row) {
            const float y = box.top + 4.0f + line * float(row);
            // The highlight is drawn before the tick and the label, so that it lies behind them.
            if (row == m_nLegendRow) CSprite2d::DrawRect(CRect(box.left, y, box.right, y + line), CRGBA(80, 80, 160, 200));
            if (m_abToggles[row]) {
                // Four less than the line height leaves a gap of 2 above and below the tick.
                const float s = line - 4.0f;
                CSprite2d::DrawRect(box.left + 6.0f, y + 2.0f + s, box.left + 6.0f + s, y + 2.0f,
                                    m_aPieces[5].GetTexture(), CRGBA(255, 255, 255, 255), CVector2D(0.0f, 1.0f),
                                    CVector2D(1.0f, 0.0f));
            }
            CFont::Reset();
            CFont::SetScale(TextSizeEnum::SMALL);
            CFont::SetJustification(JustificationEnum::CENTRE);
            CFont::SetColor(CRGBA(235, 235, 235, 255));
            // The label's centre is moved 12 to the right to leave room for the tick on the left.
            CFont::PrintString(0.5f * (box.left + box.right) + 12.0f, y, TextManager::Get(ms_ToggleKeys[row]));
        }
    }
    // The sixth button stands apart from the row of five and is shown whether or not the legend is
    // being edited.
    DrawButton(5, 400.0f);
    CFont::DrawFonts();
}
