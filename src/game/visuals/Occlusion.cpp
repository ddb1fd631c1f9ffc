/*
 * Turns large volumes of the map into convex screen outlines and uses them to skip entities hidden
 * behind them. AddOne puts volumes into a far-away list; ProcessBeforeRendering moves them between
 * that and a nearby list as the camera moves, and builds this frame's outlines from the nearby
 * ones. IsEntityOccluded then tests entities against these outlines, so it must run after
 * ProcessBeforeRendering and with the same camera. Init must come first, as it allocates both
 * tables and chains the free entries. An outline is a set of directed lines whose inner side is
 * the positive one.
 */
#include "game/visuals/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Matrix.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/world/Entity.h"

COccluder* COcclusion::aOccluders = nullptr;
CActiveOccluder* COcclusion::aActiveOccluders = nullptr;
// The lists run through m_nNext by table index, and -1 ends them. An occluder belongs to one list
// at a time.
int16_t COcclusion::FarAwayList = -1;
int16_t COcclusion::NearbyList = -1;
int16_t COcclusion::FreeList = -1;
// Where the walk over the far-away list goes on next frame, with the entry before it, which is
// needed to unlink. A predecessor of -1 stands for the list head.
int16_t COcclusion::ListWalkThroughFA = -1;
int16_t COcclusion::PreviousListWalkThroughFA = -1;
int COcclusion::NumOccludersOnMap = 0;
int COcclusion::NumActiveOccluders = 0;

namespace {

constexpr float kNearDepth = 0.25f;
// Slightly beyond kNearDepth, so that a box corner moved to this depth passes the strict test in
// ProjectView.
constexpr float kClipDepth = 0.275f;

struct OccPoint {
    CVector world;
    CVector screen;
    bool projected = false;
};

// The screen extents of the outline being built.
struct Extents {
    // Starts inverted, so the first point sets all four sides, and an outline with no points
    // counts as too small.
    float minX = 1.0e6f, minY = 1.0e6f, maxX = -1.0e6f, maxY = -1.0e6f;
    void Take(float x, float y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Too small an outline hides too little to be worth the tests.
    bool TooSmall() const {
        return maxX - minX < 0.1f * COcclusion::ScreenWidth() || maxY - minY < 0.07f * COcclusion::ScreenHeight();
    }
    bool OffScreen() const {
        return maxX < 0.0f || minX > COcclusion::ScreenWidth() || maxY < 0.0f || minY > COcclusion::ScreenHeight();
    }
};

// View space: x right, y down the screen, z the depth along the view.
CVector ToView(const CVector& world) {
    const CMatrix& cam = CameraService().Matrix();
    const CVector d = world - cam.pos;
    return CVector(DotProduct(d, cam.right), -DotProduct(d, cam.up), DotProduct(d, cam.forward));
}

float FocalPixels() {
    const float fov = std::clamp(CameraService().FieldOfView(), 1.0f, 179.0f);
    // Half the field of view in radians is fov * pi / 360. At 90 degrees the tangent is 1 and the
    // focal length is half the screen width. The clamp above keeps the tangent away from zero and
    // from its pole.
    return 0.5f * COcclusion::ScreenWidth() / std::tan(fov * 3.1415927f / 360.0f);
}

bool ProjectView(const CVector& v, CVector* screen) {
    // Written as a negated test so that a NaN depth fails too. The depth is passed on in the
    // result's z, which later tests read.
    if (!(v.z > kNearDepth)) return false;
    const float f = FocalPixels();
    *screen = CVector(0.5f * COcclusion::ScreenWidth() + v.x * f / v.z,
                      0.5f * COcclusion::ScreenHeight() + v.y * f / v.z, v.z);
    return true;
}

void AddLine(CActiveOccluder* active, float x0, float y0, float x1, float y1) {
    // Stores the direction unnormalised; ProcessOneOccluder turns and normalises the lines of a
    // flat occluder once all of them are known.
    CActiveOccluder::Line& l = active->m_aLines[active->m_nLines++];
    l.x = x0;
    l.y = y0;
    l.dx = x1 - x0;
    l.dy = y1 - y0;
    l.length = std::sqrt(l.dx * l.dx + l.dy * l.dy);
}

// One edge of a flat occluder, clipped to the near depth.
void ProcessLineSegmentForPlane(CVector a, CVector b, CActiveOccluder* active, Extents& ext, float sum[2]) {
    // An edge wholly behind the near depth adds no line, which leaves the outline open on that
    // side.
    if (a.z < kNearDepth && b.z < kNearDepth) return;
    // Moves the hidden end along the edge to the near depth. With depths -0.75 and 1.25 the factor
    // is 1.0 / 2.0, so the midpoint at 0.25 is taken.
    if (a.z < kNearDepth) a = b + (a - b) * ((b.z - kNearDepth) / (b.z - a.z));
    if (b.z < kNearDepth) b = a + (b - a) * ((a.z - kNearDepth) / (a.z - b.z));
    // A clipped end lies exactly on the near depth, which ProjectView refuses, so it is pushed a
    // little past it.
    a.z = std::max(a.z, kNearDepth + 1.0e-4f);
    b.z = std::max(b.z, kNearDepth + 1.0e-4f);
    CVector sa, sb;
    if (!ProjectView(a, &sa) || !ProjectView(b, &sb) || active->m_nLines >= 6) return;
    ext.Take(sa.x, sa.y);
    ext.Take(sb.x, sb.y);
    // Both ends of each stored line are summed; their mean later serves as a point inside the
    // outline.
    sum[0] += sa.x + sb.x;
    sum[1] += sa.y + sb.y;
    AddLine(active, sa.x, sa.y, sb.x, sb.y);
}

// One silhouette edge of a box; true on failure (the outline must go).
bool ProcessLineSegment(OccPoint a, OccPoint b, CActiveOccluder* active, Extents& ext, const CVector& centre) {
    if (!a.projected && !b.projected) return false;
    auto clip = [](OccPoint& lost, const OccPoint& kept) {
        const CVector va = ToView(lost.world), vb = ToView(kept.world);
        const float da = std::fabs(va.z - kClipDepth), db = std::fabs(vb.z - kClipDepth);
        if (!(da + db > 0.0f)) return false;
        // Depth changes evenly along the edge, so each end is weighted by the other's distance to
        // the clip depth. Depths of -0.725 and 1.275 are both 1 away and give the midpoint, at
        // 0.275.
        const CVector p = lost.world * (db / (da + db)) + kept.world * (da / (da + db));
        lost.world = p;
        lost.projected = COcclusion::CalcScreenCoors(p, &lost.screen);
        return lost.projected;
    };
    if (!a.projected && !clip(a, b)) return true;
    if (!b.projected && !clip(b, a)) return true;
    ext.Take(a.screen.x, a.screen.y);
    ext.Take(b.screen.x, b.screen.y);
    float x0 = a.screen.x, y0 = a.screen.y, dx = b.screen.x - x0, dy = b.screen.y - y0;
    // The inner side must hold the projected centre. If it does not, the line is started from its
    // other end, which covers the same segment with the sides swapped.
    if (IsPointOutsideLine(x0, y0, dx, dy, centre.x, centre.y, 0.0f)) {
        x0 = b.screen.x;
        y0 = b.screen.y;
        dx = -dx;
        dy = -dy;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    // An edge seen end on has no direction and bounds nothing, so it is left out without failing
    // the outline.
    if (!(length > 0.0f)) return false;
    dx /= length;
    dy /= length;
    if (DoesInfiniteLineTouchScreen(x0, y0, dx, dy)) {
        // The silhouette of a box has at most six edges.
        if (active->m_nLines < 6) {
            CActiveOccluder::Line& l = active->m_aLines[active->m_nLines++];
            l = CActiveOccluder::Line{x0, y0, dx, dy, length};
        }
        return false;
    }
    // The line misses the screen: the outline covers all of it or none.
    return IsPointOutsideLine(x0, y0, dx, dy, 0.5f * COcclusion::ScreenWidth(), 0.5f * COcclusion::ScreenHeight(),
                              0.0f);
}

}  // namespace

// The cross product is a signed distance when the direction has unit length, and the limit is how
// far inside the point must lie. For a line through the origin with direction (0, 1), the point
// (5, 0) scores 5: inside for a limit of 3, outside for 10. A point on the line counts as inside
// for a limit of 0.
bool IsPointOutsideLine(float x0, float y0, float dx, float dy, float px, float py, float limit) {
    return dy * (px - x0) - dx * (py - y0) < limit;
}

bool IsPointInsideLine(float x0, float y0, float dx, float dy, float px, float py, float limit) {
    return !IsPointOutsideLine(x0, y0, dx, dy, px, py, limit);
}

// The ends must lie strictly on opposite sides; an end that only touches the line is no crossing.
bool DoesInfiniteLineCrossFiniteLine(float p1x, float p1y, float p2x, float p2y, float x0, float y0, float dx,
                                     float dy) {
    const float s1 = dy * (p1x - x0) - dx * (p1y - y0);
    const float s2 = dy * (p2x - x0) - dx * (p2y - y0);
    return (s1 > 0.0f && s2 < 0.0f) || (s1 < 0.0f && s2 > 0.0f);
}

bool DoesInfiniteLineTouchScreen(float x0, float y0, float dx, float dy) {
    const float w = COcclusion::ScreenWidth(), h = COcclusion::ScreenHeight();
    // A line starting on the screen needs no further test; otherwise it must cross one of the four
    // borders.
    if (x0 > 0.0f && x0 < w && y0 > 0.0f && y0 < h) return true;
    return DoesInfiniteLineCrossFiniteLine(0.0f, 0.0f, w, 0.0f, x0, y0, dx, dy) ||
           DoesInfiniteLineCrossFiniteLine(w, 0.0f, w, h, x0, y0, dx, dy) ||
           DoesInfiniteLineCrossFiniteLine(w, h, 0.0f, h, x0, y0, dx, dy) ||
           DoesInfiniteLineCrossFiniteLine(0.0f, h, 0.0f, 0.0f, x0, y0, dx, dy);
}

// The point must be inside every line by the margin, so passing a radius asks whether a whole
// circle fits. With no lines everything would be inside, which is why ProcessOneOccluder rejects
// outlines that have none.
bool CActiveOccluder::IsPointWithinOcclusionArea(float x, float y, float margin) const {
    for (int i = 0; i < m_nLines; ++i) {
        const Line& l = m_aLines[i];
        if (IsPointOutsideLine(l.x, l.y, l.dx, l.dy, x, y, margin)) return false;
    }
    return true;
}

float COcclusion::ScreenWidth() { return float(PHYSICAL_SCREEN_WIDTH); }
float COcclusion::ScreenHeight() { return float(PHYSICAL_SCREEN_HEIGHT); }

bool COcclusion::CalcScreenCoors(const CVector& world, CVector* screen) { return ProjectView(ToView(world), screen); }

bool COcclusion::CalcScreenCoors(const CVector& world, CVector* screen, float* scaleX, float* scaleY) {
    if (!CalcScreenCoors(world, screen)) return false;
    // Pixels per world unit at the point's depth. The scales are left unwritten when the point
    // does not project.
    const float f = FocalPixels() / screen->z;
    *scaleX = f;
    *scaleY = f;
    return true;
}

void COcclusion::Init() {
    MARROWFEN_TRACE("COcclusion::Init");
    if (aOccluders == nullptr) aOccluders = new COccluder[kMaxOccluders];
    if (aActiveOccluders == nullptr) aActiveOccluders = new CActiveOccluder[kMaxActive];
    FarAwayList = NearbyList = -1;
    ListWalkThroughFA = PreviousListWalkThroughFA = -1;
    // Every entry goes back on the free list, each pointing at the next and the last at -1.
    for (int i = 0; i < kMaxOccluders; ++i) {
        aOccluders[i] = COccluder();
        aOccluders[i].m_nNext = static_cast<int16_t>(i + 1 < kMaxOccluders ? i + 1 : -1);
    }
    FreeList = 0;
    NumOccludersOnMap = 0;
    NumActiveOccluders = 0;
}

void COcclusion::AddOne(float x, float y, float z, float width, float length, float height, float heading, int area,
                        int flags) {
    if (aOccluders == nullptr || NumOccludersOnMap >= kMaxOccluders || FreeList < 0) return;
    if (!std::isfinite(heading)) heading = 0.0f;
    heading = std::fmod(heading, 360.0f);
    if (heading < 0.0f) heading += 360.0f;
    // Stores the heading as 1/65536 of a turn: 90 degrees gives 16384. The mask turns a heading
    // that rounded up to a full 360 into 0.
    const uint16_t angle = static_cast<uint16_t>(static_cast<uint32_t>(heading * 182.04445f) & 0xFFFF);
    // A placement slot streamed in again hands on the same volumes: each is
    // kept once.
    for (const int16_t head : {FarAwayList, NearbyList}) {
        for (int16_t i = head; i != -1; i = aOccluders[i].m_nNext) {
            const COccluder& o = aOccluders[i];
            // The values are compared exactly, and the flags are not part of the comparison.
            if (o.m_fX == x && o.m_fY == y && o.m_fZ == z && o.m_fWidth == width && o.m_fLength == length &&
                o.m_fHeight == height && o.m_nAngle == angle && o.m_nArea == area) {
                return;
            }
        }
    }
    const int16_t index = FreeList;
    COccluder& o = aOccluders[index];
    FreeList = o.m_nNext;
    o.m_fX = x;
    o.m_fY = y;
    o.m_fZ = z;
    o.m_fWidth = width;
    o.m_fLength = length;
    o.m_fHeight = height;
    o.m_nAngle = angle;
    o.m_nFlags = static_cast<uint8_t>(flags);
    o.m_nArea = area;
    // New volumes start in the far-away list even when the camera is close; the walk in
    // ProcessBeforeRendering moves them.
    o.m_nNext = FarAwayList;
    FarAwayList = index;
    ++NumOccludersOnMap;
}

bool COccluder::NearCamera() const {
    const CVector d = CVector(m_fX, m_fY, m_fZ) - CameraService().Position();
    // Measured from about the volume's end instead of its centre: one 100 long with its centre 290
    // away counts as 240 and is near.
    return d.Magnitude() - 0.5f * std::max(m_fLength, m_fWidth) < 250.0f;
}

// Builds the outline for the current camera. It may leave a half-filled entry behind when it
// returns false, so the caller must count the entry only on true.
bool COccluder::ProcessOneOccluder(CActiveOccluder* active) const {
    const bool flat = m_fLength == 0.0f || m_fWidth == 0.0f || m_fHeight == 0.0f;
    active->m_nLines = 0;
    active->m_bFlat = flat;
    const CVector centre(m_fX, m_fY, m_fZ);
    CVector screenCentre;
    const bool centreProjects = COcclusion::CalcScreenCoors(centre, &screenCentre);
    // The edges of a box are turned by its projected centre, so it cannot do without one. A flat
    // occluder uses the mean of its edge ends instead and may have its centre behind the camera.
    if (!centreProjects && !flat) return false;
    const float centreDepth = ToView(centre).z;
    if (centreDepth > 300.0f) return false;

    const float h = float(m_nAngle) * (2.0f * 3.1415927f / 65536.0f);
    // These are half axes. At angle 0 the length runs along -y and the width along +x; at 16384, a
    // quarter turn, the length runs along +x and the width along +y.
    const CVector L = CVector(std::sin(h), -std::cos(h), 0.0f) * (0.5f * m_fLength);
    const CVector Wd = CVector(std::cos(h), std::sin(h), 0.0f) * (0.5f * m_fWidth);
    const CVector H(0.0f, 0.0f, 0.5f * m_fHeight);
    Extents ext;

    if (flat) {
        // A and B become the two half axes that span the rectangle, leaving out the one whose size
        // is zero.
        CVector A = L, B = H;
        if (m_fLength == 0.0f) {
            A = Wd;
        } else if (m_fWidth == 0.0f) {
            A = L;
        } else {
            B = Wd;
        }
        const CVector K1 = centre + A + B, K2 = centre - A + B, K3 = centre + A - B, K4 = centre - A - B;
        const CVector V1 = ToView(K1), V2 = ToView(K2), V3 = ToView(K3), V4 = ToView(K4);
        float sum[2] = {0.0f, 0.0f};
        // The pairs differ in the sign of one axis only, so they are the four sides; V1 with V4
        // and V2 with V3 would be the diagonals.
        ProcessLineSegmentForPlane(V1, V3, active, ext, sum);
        ProcessLineSegmentForPlane(V2, V4, active, ext, sum);
        ProcessLineSegmentForPlane(V1, V2, active, ext, sum);
        ProcessLineSegmentForPlane(V3, V4, active, ext, sum);
        if (ext.TooSmall() || ext.OffScreen()) return false;
        if (active->m_nLines == 0) return false;
        const float cx = sum[0] / (2.0f * active->m_nLines), cy = sum[1] / (2.0f * active->m_nLines);
        for (int i = 0; i < active->m_nLines; ++i) {
            CActiveOccluder::Line& l = active->m_aLines[i];
            // Turned round like the box edges, but with the mean point as the inside. The start
            // moves to the far end before the direction flips, so this must come before the
            // normalising.
            if (IsPointOutsideLine(l.x, l.y, l.dx, l.dy, cx, cy, 0.0f)) {
                l.x += l.dx;
                l.y += l.dy;
                l.dx = -l.dx;
                l.dy = -l.dy;
            }
            if (l.length > 0.0f) {
                l.dx /= l.length;
                l.dy /= l.length;
            }
        }
        // The plane through the rectangle, kept unnormalised: the distance below divides by the
        // length, and IsEntityOccluded uses a ratio in which it cancels out.
        const CVector n = CrossProduct(K3 - K2, K4 - K2);
        const float d = -DotProduct(n, K2);
        active->m_fPlane[0] = n.x;
        active->m_fPlane[1] = n.y;
        active->m_fPlane[2] = n.z;
        active->m_fPlane[3] = d;
        const float len = n.Magnitude();
        const CVector& cam = CameraService().Position();
        active->m_fDistance = len > 0.0f ? std::fabs(DotProduct(n, cam) + d) / len : 0.0f;
        return true;
    }

    // Entities must lie beyond this depth to count as behind the box. For a box 40 by 10 at depth
    // 100 it is 114.
    active->m_fDistance = centreDepth + 0.35f * std::max(m_fLength, m_fWidth);
    const CVector& cam = CameraService().Position();
    // Faces 0..5: +L, -L, +W, -W, +H, -H.
    const CVector normals[6] = {L, L * -1.0f, Wd, Wd * -1.0f, H, H * -1.0f};
    bool faces[6];
    // A face is seen when the line from the camera to its middle runs against its outward normal.
    for (int f = 0; f < 6; ++f) faces[f] = DotProduct(centre - cam + normals[f], normals[f]) < 0.0f;
    // Corner index bits: 1 +L, 2 +W, 4 +H.
    OccPoint corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i].world =
            centre + ((i & 1) ? L : L * -1.0f) + ((i & 2) ? Wd : Wd * -1.0f) + ((i & 4) ? H : H * -1.0f);
        corners[i].projected = COcclusion::CalcScreenCoors(corners[i].world, &corners[i].screen);
    }
    // Each edge joins corners differing in one bit; its two faces are the
    // faces of the other two bits on the corners' sides.
    auto face = [](int bit, int corner) {
        if (bit == 1) return (corner & 1) ? 0 : 1;
        if (bit == 2) return (corner & 2) ? 2 : 3;
        return (corner & 4) ? 4 : 5;
    };
    for (int a = 0; a < 8; ++a) {
        for (int bit = 1; bit <= 4; bit <<= 1) {
            // Visits each of the twelve edges once, from the corner where its bit is clear.
            if (a & bit) continue;
            const int b = a | bit;
            int other[2], k = 0;
            for (int ob = 1; ob <= 4; ob <<= 1) {
                if (ob != bit) other[k++] = face(ob, a);
            }
            // An edge is on the silhouette only when one of its two faces is seen and the other is
            // not. From inside the box no face is seen, so no lines come out and the box is
            // rejected.
            if (faces[other[0]] == faces[other[1]]) continue;
            if (ProcessLineSegment(corners[a], corners[b], active, ext, screenCentre)) return false;
        }
    }
    if (ext.TooSmall()) return false;
    return active->m_nLines > 0;
}

// The area of b is convex, so it holds a whole edge of a when it holds both ends. The lines are
// normalised by now, and the length leads back to the second end.
bool COcclusion::OccluderHidesBehind(const CActiveOccluder* a, const CActiveOccluder* b) {
    for (int i = 0; i < a->m_nLines; ++i) {
        const CActiveOccluder::Line& l = a->m_aLines[i];
        if (!b->IsPointWithinOcclusionArea(l.x, l.y, 0.0f)) return false;
        if (!b->IsPointWithinOcclusionArea(l.x + l.dx * l.length, l.y + l.dy * l.length, 0.0f)) return false;
    }
    return true;
}

void COcclusion::ProcessBeforeRendering() {
    NumActiveOccluders = 0;
    if (aOccluders == nullptr) return;
    const int area = CGameState::currArea;
    // The far-away list is walked 16 a frame.
    if (ListWalkThroughFA == -1) {
        // The last pass reached the end, so a new one starts from the head.
        ListWalkThroughFA = FarAwayList;
        PreviousListWalkThroughFA = -1;
    }
    // Spreads the distance tests over frames: 160 far volumes take ten frames, so a volume may
    // become active some frames after it comes into range.
    for (int n = 0; n < 16 && ListWalkThroughFA != -1; ++n) {
        const int16_t i = ListWalkThroughFA;
        COccluder& o = aOccluders[i];
        // Read before relinking, because moving the entry overwrites its m_nNext.
        const int16_t next = o.m_nNext;
        if (o.m_nArea == area && o.NearCamera()) {
            if (PreviousListWalkThroughFA == -1) {
                FarAwayList = next;
            } else {
                aOccluders[PreviousListWalkThroughFA].m_nNext = next;
            }
            o.m_nNext = NearbyList;
            NearbyList = i;
        } else {
            // Only an entry that stays becomes the predecessor; after a removal the old one still
            // precedes the next entry.
            PreviousListWalkThroughFA = i;
        }
        ListWalkThroughFA = next;
    }
    int16_t prev = -1;
    for (int16_t i = NearbyList; i != -1;) {
        COccluder& o = aOccluders[i];
        const int16_t next = o.m_nNext;
        // The outline is built directly in the first unused slot, and a rejected one is
        // overwritten by the next volume. Once the table is full, later volumes hide nothing this
        // frame.
        if (NumActiveOccluders < kMaxActive && o.ProcessOneOccluder(&aActiveOccluders[NumActiveOccluders])) {
            ++NumActiveOccluders;
        }
        if (o.m_nArea == area && !o.NearCamera()) {
            if (prev == -1) {
                NearbyList = next;
            } else {
                aOccluders[prev].m_nNext = next;
            }
            // Keep the far-away walk's predecessor true.
            if (ListWalkThroughFA == FarAwayList) PreviousListWalkThroughFA = i;
            o.m_nNext = FarAwayList;
            FarAwayList = i;
        } else {
            prev = i;
        }
        i = next;
    }
    // Outlines wholly inside a nearer one test nothing more.
    for (int f = 0; f < NumActiveOccluders;) {
        bool removed = false;
        for (int g = 0; g < NumActiveOccluders; ++g) {
            if (g == f) continue;
            // The nearer outline must be strictly nearer, so two at the same distance are both
            // kept.
            if (aActiveOccluders[g].m_fDistance < aActiveOccluders[f].m_fDistance &&
                OccluderHidesBehind(&aActiveOccluders[f], &aActiveOccluders[g])) {
                for (int k = f; k + 1 < NumActiveOccluders; ++k) aActiveOccluders[k] = aActiveOccluders[k + 1];
                --NumActiveOccluders;
                removed = true;
                break;
            }
        }
        // After a removal the next outline has moved into slot f, so f stays where it is.
        if (!removed) ++f;
    }
}

// True only when a single outline hides the entity; two that cover half each do not add up.
// Doubtful cases, such as a centre that does not project, return false so that the entity is
// drawn.
bool COcclusion::IsEntityOccluded(const CEntity* entity) {
    if (NumActiveOccluders == 0 || entity == nullptr) return false;
    // Cutscene entities are always drawn.
    if (entity->GetObjectKind() == OBJECT_KIND_CUTSCENE) return false;
    const CVector centre = entity->GetBoundCentre();
    CVector screen;
    float sx = 0.0f, sy = 0.0f;
    if (!CalcScreenCoors(centre, &screen, &sx, &sy)) return false;
    const CColModel* col = entity->GetColModel();
    const float r = col != nullptr ? col->m_boundingSphere.GetRadius() : entity->GetBoundRadius();
    // The circle is taken a little smaller than the bounding sphere: radius 2 at 10 pixels a unit
    // gives 18 pixels instead of 20.
    const float screenRadius = 0.9f * r * std::max(sx, sy);
    const float nearest = screen.z - 0.85f * r;
    const CVector& cam = CameraService().Position();
    const CVector v = cam - centre;
    const float D = v.Magnitude();
    bool haveCorners = false;
    CVector corners[4];
    bool cornersProject = false;
    for (int i = 0; i < NumActiveOccluders; ++i) {
        const CActiveOccluder& o = aActiveOccluders[i];
        bool behind = false;
        if (!o.m_bFlat) {
            // Compares depths along the view: radius 2 at depth 50 gives a nearest depth of 48.3,
            // which must exceed the box's distance.
            behind = nearest > o.m_fDistance;
        } else {
            const CVector n(o.m_fPlane[0], o.m_fPlane[1], o.m_fPlane[2]);
            const float nv = DotProduct(n, v);
            if (nv != 0.0f) {
                // Where the line from the camera to the entity meets the plane.
                const float t = (DotProduct(n, cam) + o.m_fPlane[3]) / nv;
                // t is the share of the way from camera to entity where the plane is met, so it
                // must fall between them. The rest of the way must exceed the radius: with D =
                // 100, t = 0.4 and r = 5, 60 is enough.
                behind = t > 0.0f && t < 1.0f && D - t * D > r;
            }
        }
        if (!behind) continue;
        if (o.IsPointWithinOcclusionArea(screen.x, screen.y, screenRadius)) return true;
        // The circle overestimates long or thin shapes, so when only the centre is covered, a
        // closer test with corner points follows. It needs the collision box.
        if (!o.IsPointWithinOcclusionArea(screen.x, screen.y, 0.0f) || col == nullptr) continue;
        if (!haveCorners) {
            // The corners do not depend on the outline, so they are worked out at most once per
            // call, and only when an outline needs them.
            haveCorners = true;
            CMatrix m;
            entity->GetTransform(&m);
            const CVector lo = Multiply4x3(m, col->m_boundingBox.m_min);
            const CVector hi = Multiply4x3(m, col->m_boundingBox.m_max);
            // Four alternate corners, no two sharing an edge, of the world-aligned box spanned by
            // the transformed minimum and maximum.
            const CVector pts[4] = {lo, CVector(hi.x, hi.y, lo.z), CVector(hi.x, lo.y, hi.z),
                                    CVector(lo.x, hi.y, hi.z)};
            cornersProject = true;
            // One corner that does not project rules out the corner test for all outlines, since
            // its screen position would be meaningless.
            for (int k = 0; k < 4; ++k) cornersProject = CalcScreenCoors(pts[k], &corners[k]) && cornersProject;
        }
        if (!cornersProject) continue;
        bool all = true;
        for (const CVector& c : corners) all = all && o.IsPointWithinOcclusionArea(c.x, c.y, 0.0f);
        if (all) return true;
    }
    return false;
}
