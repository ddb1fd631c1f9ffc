// Software backend: primitive assembly, clipping against the view volume,
// projection and triangle set-up.
#include <cmath>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwPrefetch.h"
#include "host/gx/sw/SwSetUp.h"
#include "host/gx/sw/SwSpanAvx2.h"

namespace gx {

namespace {

constexpr float kGuard = 4.0f;  // x/y clipping at ±4w: the rest is scissored

// Signed distance of a clip-space vertex to plane p (inside when >= 0).
inline float PlaneDist(const XVertex& v, int p) {
    const float* c = v.clip;
    switch (p) {
        case 0: return c[2] + c[3];          // near: z >= -w
        case 1: return -c[2];                // far: z <= 0
        case 2: return kGuard * c[3] - c[0];
        case 3: return kGuard * c[3] + c[0];
        case 4: return kGuard * c[3] - c[1];
        case 5: return kGuard * c[3] + c[1];
        default: return c[3] - 1e-7f;        // w > 0
    }
}

// Bit p set where PlaneDist(v, p) < 0, the same sums written out.
inline unsigned Outcode(const XVertex& v) {
    const float* c = v.clip;
    const float g = kGuard * c[3];
    return unsigned(c[2] + c[3] < 0.0f) | unsigned(-c[2] < 0.0f) << 1 | unsigned(g - c[0] < 0.0f) << 2 |
           unsigned(g + c[0] < 0.0f) << 3 | unsigned(g - c[1] < 0.0f) << 4 | unsigned(g + c[1] < 0.0f) << 5 |
           unsigned(c[3] - 1e-7f < 0.0f) << 6;
}

// A fixed guard band in screen space, in 1/16 pixels (a million pixels
// each way, far beyond any viewport): a primitive with a vertex outside it
// is dropped before set-up, whatever its input, so the edge functions'
// products of two position differences stay far inside 64 bits.
constexpr int64_t kScreenGuard = int64_t(1) << 24;

// A screen coordinate in 1/16 pixels: floor(v · 16 + 0.5), exact well past
// the guard band; one beyond 2^40 (or not a number) reads as 2^40.
inline int64_t Sixteenths(float v) {
    const double d = static_cast<double>(v) * 16.0 + 0.5;
    constexpr int64_t kFar = int64_t(1) << 40;
    if (!(d > -static_cast<double>(kFar))) return -kFar;
    if (!(d < static_cast<double>(kFar))) return kFar;
    const int64_t t = static_cast<int64_t>(d);
    return static_cast<double>(t) > d ? t - 1 : t;
}

inline bool InScreenGuard(int64_t c) { return c >= -kScreenGuard && c <= kScreenGuard; }

void SetUpTriangle(const DrawState& d, int planes, const SVertex* v[3], int64_t X[3], int64_t Y[3], bool cull,
                   TriVector& tris);

void Lerp(const XVertex& a, const XVertex& b, float t, int nv, XVertex& o) {
    for (int i = 0; i < 4; ++i) o.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
    for (int i = 0; i < nv; ++i) o.vary[i] = a.vary[i] + (b.vary[i] - a.vary[i]) * t;
}

// The point at t from a to b, where the edge crosses plane p. On a guard
// plane, between ends far apart (corrupt positions), the interpolated
// position can miss the plane by far more than rounding of a sound one:
// it is then put on the plane, so the clipped shape stays inside the band.
void Cut(const XVertex& a, const XVertex& b, float t, int p, int nv, XVertex& o) {
    Lerp(a, b, t, nv, o);
    if (p < 2 || p > 5) return;
    const float g = kGuard * o.clip[3];
    float& c = o.clip[p < 4 ? 0 : 1];
    const float on = p % 2 == 0 ? g : -g;
    if (std::fabs(c - on) > std::fabs(g) * (1.0f / 1024.0f)) c = on;
}

}  // namespace

// ---- Assembly -------------------------------------------------------------------

uint32_t PrimitiveCount(uint32_t prim, uint32_t n) {
    switch (prim) {
        case GX_TRIANGLES: return n / 3;
        case GX_TRIANGLESTRIP: return n >= 3 ? n - 2 : 0;
        case GX_TRIANGLEFAN: return n >= 3 ? n - 2 : 0;
        case GX_QUADS:
        case 0x88: return n / 4;
        case GX_LINES: return n / 2;
        case GX_LINESTRIP: return n >= 2 ? n - 1 : 0;
        case GX_POINTS: return n;
        default: return 0;
    }
}

void SwBackend::Assemble(uint32_t prim, uint32_t first, uint32_t last, const XVertex* xv, uint32_t vbase,
                         TriVector& tris) const {
    auto v = [xv, vbase](uint32_t i) -> const XVertex& { return xv[i - vbase]; };
    if (allowFast_ && (prim == GX_TRIANGLES || prim == GX_QUADS || prim == 0x88) && ds_.cullMode != GX_CULL_ALL) {
        // Independent primitives: every vertex projected once, a chunk at a
        // time; triangles wholly inside the clip volume go straight to
        // set-up, the others through AddTriangle (which gives the same
        // triangles for those inside).
        const ViewParams vpar = View();
        const uint32_t per = prim == GX_TRIANGLES ? 3 : 4;
        const int planes = WideVectorsOn() ? 2 : 1;
        constexpr uint32_t kChunk = 48;  // whole triangles and quads
        SVertex sv[kChunk];
        int64_t X[kChunk], Y[kChunk];
        uint8_t flags[kChunk];
        for (uint32_t p = first; p < last;) {
            const uint32_t pe = last - p < kChunk / per ? last : p + kChunk / per;
            const uint32_t v0 = p * per, n = (pe - p) * per;
            ProjectVertices(vpar, &v(v0), int(n), sv, X, Y, flags, true);
            auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
                const unsigned f = flags[a] | flags[b] | flags[c];
                if (f == 0) {
                    const SVertex* t[3] = {&sv[a], &sv[b], &sv[c]};
                    int64_t tx[3] = {X[a], X[b], X[c]}, ty[3] = {Y[a], Y[b], Y[c]};
                    SetUpTriangle(ds_, planes, t, tx, ty, true, tris);
                } else if (f & kOutside) {
                    AddTriangle(v(v0 + a), v(v0 + b), v(v0 + c), tris);
                }  // else inside but not projectable: dropped, as AddTriangle does
            };
            for (uint32_t q = 0; q < n; q += per) {
                tri(q, q + 1, q + 2);
                if (per == 4) tri(q, q + 2, q + 3);
            }
            p = pe;
        }
        return;
    }
    for (uint32_t p = first; p < last; ++p) {
        switch (prim) {
            case GX_TRIANGLES: AddTriangle(v(3 * p), v(3 * p + 1), v(3 * p + 2), tris); break;
            case GX_TRIANGLESTRIP:
                if (p & 1)
                    AddTriangle(v(p + 1), v(p), v(p + 2), tris);
                else
                    AddTriangle(v(p), v(p + 1), v(p + 2), tris);
                break;
            case GX_TRIANGLEFAN: AddTriangle(v(0), v(p + 1), v(p + 2), tris); break;
            case GX_QUADS:
            case 0x88:
                AddTriangle(v(4 * p), v(4 * p + 1), v(4 * p + 2), tris);
                AddTriangle(v(4 * p), v(4 * p + 2), v(4 * p + 3), tris);
                break;
            case GX_LINES: AddLine(v(2 * p), v(2 * p + 1), tris); break;
            case GX_LINESTRIP: AddLine(v(p), v(p + 1), tris); break;
            case GX_POINTS: AddPoint(v(p), tris); break;
            default: return;
        }
    }
}

bool ProjectVertex(const ViewParams& p, const XVertex& in, SVertex& o) {
    const float w = in.clip[3];
    if (!(w > 0.0f)) return false;
    const float inv = 1.0f / w;
    const float* vp = p.vp;
    o.x = vp[0] + vp[2] * 0.5f + in.clip[0] * inv * vp[2] * 0.5f;
    o.y = vp[1] + vp[3] * 0.5f - in.clip[1] * inv * vp[3] * 0.5f;
    const double zn = static_cast<double>(in.clip[2]) * static_cast<double>(inv);
    double z = (static_cast<double>(vp[5]) + zn * static_cast<double>(vp[5] - vp[4])) * p.zScale + p.zOffset;
    z *= 16777215.0;
    o.z = z < 0.0 ? 0.0 : (z > 16777215.0 ? 16777215.0 : z);
    const bool persp = p.persp;
    o.invW = persp ? inv : 1.0f;
    const int nv = p.nv;
    for (int i = 0; i < nv; ++i) o.vary[i] = persp ? in.vary[i] * inv : in.vary[i];
    return std::isfinite(o.x) && std::isfinite(o.y);
}

void ProjectVertices(const ViewParams& p, const XVertex* in, int n, SVertex* o, int64_t* X, int64_t* Y,
                     uint8_t* flags, bool wide) {
    auto fixed = [&](int k) {
        X[k] = Sixteenths(o[k].x);
        Y[k] = Sixteenths(o[k].y);
    };
    int i = 0;
    if (wide && WideVectorsOn())
        for (; i + 8 <= n; i += 8) {
            const int far = ProjectWide8(p, in + i, o + i, X + i, Y + i, flags + i);
            if (far)
                for (int k = 0; k < 8; ++k)
                    if ((far >> k & 1) && flags[i + k] == 0) fixed(i + k);
        }
    for (; i < n; ++i) {
        flags[i] = static_cast<uint8_t>((Outcode(in[i]) != 0 ? kOutside : 0) |
                                        (ProjectVertex(p, in[i], o[i]) ? 0 : kProjectFailed));
        if (flags[i] == 0) fixed(i);
    }
}

ViewParams SwBackend::View() const {
    return {{viewport_[0], viewport_[1], viewport_[2], viewport_[3], viewport_[4], viewport_[5]},
            zScale_, zOffset_, ds_.perspective, ds_.numVary};
}

bool SwBackend::Project(const XVertex& in, SVertex& o) const {
    return ProjectVertex(View(), in, o);
}

void SwBackend::AddTriangle(const XVertex& a, const XVertex& b, const XVertex& c, TriVector& tris) const {
    if (ds_.cullMode == GX_CULL_ALL) return;
    const int nv = ds_.numVary;
    // Trivial accept / reject against the clip planes.
    const unsigned outA = Outcode(a), outB = Outcode(b), outC = Outcode(c);
    if (outA & outB & outC) return;
    if ((outA | outB | outC) == 0) {
        SVertex s[3];
        if (Project(a, s[0]) && Project(b, s[1]) && Project(c, s[2])) AddScreenTriangle(s[0], s[1], s[2], true, tris);
        return;
    }
    // Sutherland-Hodgman against the planes that are crossed.
    XVertex bufA[12], bufB[12];
    XVertex* in = bufA;
    XVertex* out = bufB;
    int n = 3;
    in[0] = a, in[1] = b, in[2] = c;
    const unsigned crossed = outA | outB | outC;
    for (int p = 0; p < 7 && n >= 3; ++p) {
        if (!(crossed & (1u << p))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const XVertex& cur = in[i];
            const XVertex& nxt = in[(i + 1) % n];
            const float dc = PlaneDist(cur, p), dn = PlaneDist(nxt, p);
            if (dc >= 0.0f && m < 12) out[m++] = cur;
            if ((dc >= 0.0f) != (dn >= 0.0f) && m < 12) Cut(cur, nxt, dc / (dc - dn), p, nv, out[m++]);
        }
        XVertex* t = in;
        in = out;
        out = t;
        n = m;
    }
    if (n < 3) return;
    SVertex s[12];
    for (int i = 0; i < n; ++i)
        if (!Project(in[i], s[i])) return;
    for (int i = 1; i + 1 < n; ++i) AddScreenTriangle(s[0], s[i], s[i + 1], true, tris);
}

void SetUpPlanes(const SVertex* const v[3], int nv, double dx1, double dy1, double dx2, double dy2, double inv,
                 bool paired, Tri& t) {
    auto plane = [&](double f0, double f1, double f2, float& base, float& ddx, float& ddy) {
        const double d1 = f1 - f0, d2 = f2 - f0;
        ddx = static_cast<float>((d1 * dy2 - d2 * dy1) * inv);
        ddy = static_cast<float>((d2 * dx1 - d1 * dx2) * inv);
        base = static_cast<float>(f0);
    };
    int i = 0;
#ifdef __SSE2__
    static_assert(offsetof(Tri::Plane, v0) == 0 && offsetof(Tri::Plane, dx) == 4);
    // Two varyings at a time, each lane by the same double operations as
    // plane() (which the fast paths switched off keep, for comparison).
    if (paired) {
        const __m128d vdx1 = _mm_set1_pd(dx1), vdy1 = _mm_set1_pd(dy1), vdx2 = _mm_set1_pd(dx2),
                      vdy2 = _mm_set1_pd(dy2), vinv = _mm_set1_pd(inv);
        // Two floats from 4-byte aligned memory.
        auto pair = [](const float* p) {
            return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        };
        auto load2 = [&](const float* p) { return _mm_cvtps_pd(pair(p)); };
        for (; i + 1 < nv; i += 2) {
            const __m128d f0 = load2(v[0]->vary + i);
            const __m128d d1 = _mm_sub_pd(load2(v[1]->vary + i), f0), d2 = _mm_sub_pd(load2(v[2]->vary + i), f0);
            const __m128 ddx = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d1, vdy2), _mm_mul_pd(d2, vdy1)), vinv));
            const __m128 ddy = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d2, vdx1), _mm_mul_pd(d1, vdx2)), vinv));
            // (v0, dx, dy) of varying i, then of i + 1.
            const __m128 b = pair(v[0]->vary + i);
            const __m128 ab = _mm_unpacklo_ps(b, ddx);  // v0[i] dx[i] v0[i+1] dx[i+1]
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&t.pl[i]), _mm_castps_si128(ab));
            _mm_store_ss(&t.pl[i].dy, ddy);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&t.pl[i + 1]), _mm_castps_si128(_mm_movehl_ps(ab, ab)));
            _mm_store_ss(&t.pl[i + 1].dy, _mm_shuffle_ps(ddy, ddy, 0x55));
        }
    }
#endif
    for (; i < nv; ++i) plane(v[0]->vary[i], v[1]->vary[i], v[2]->vary[i], t.pl[i].v0, t.pl[i].dx, t.pl[i].dy);
    plane(v[0]->invW, v[1]->invW, v[2]->invW, t.pl[nv].v0, t.pl[nv].dx, t.pl[nv].dy);
}

namespace {

// Set-up of a screen triangle from its vertices v and their positions in
// 1/16 pixels (X, Y), in draw order; cull applies the cull mode.
void SetUpTriangle(const DrawState& d, int planes, const SVertex* v[3], int64_t X[3], int64_t Y[3], bool cull,
                   TriVector& tris) {
    for (int i = 0; i < 3; ++i)
        if (!InScreenGuard(X[i]) || !InScreenGuard(Y[i])) return;
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    // Clockwise on screen (y down) is the front face.
    if (cull) {
        if (d.cullMode == GX_CULL_BACK && area < 0) return;
        if (d.cullMode == GX_CULL_FRONT && area > 0) return;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    int64_t minX = X[0], maxX = X[0], minY = Y[0], maxY = Y[0];
    for (int i = 1; i < 3; ++i) {
        minX = X[i] < minX ? X[i] : minX;
        maxX = X[i] > maxX ? X[i] : maxX;
        minY = Y[i] < minY ? Y[i] : minY;
        maxY = Y[i] > maxY ? Y[i] : maxY;
    }
    // Pixels whose centres (16 p + 8) lie in the box (floor division by 16
    // as an arithmetic shift).
    int64_t x0 = (minX - 8 + 15) >> 4, x1 = (maxX - 8) >> 4;
    int64_t y0 = (minY - 8 + 15) >> 4, y1 = (maxY - 8) >> 4;
    if (x0 < d.scissor[0]) x0 = d.scissor[0];
    if (y0 < d.scissor[1]) y0 = d.scissor[1];
    if (x1 > d.scissor[2] - 1) x1 = d.scissor[2] - 1;
    if (y1 > d.scissor[3] - 1) y1 = d.scissor[3] - 1;
    if (x0 > x1 || y0 > y1) return;
    // Built in place, once it is known to cover pixels; a later record's
    // lines are fetched for writing where the room is there.
    Tri& t = tris.emplace_back();
    if (tris.capacity() - tris.size() >= kTriFetchAhead) PrefetchTriForWrite(&t + kTriFetchAhead, d.numVary);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        t.A[i] = -(Y[j] - Y[i]);
        t.B[i] = X[j] - X[i];
        t.C[i] = -(t.A[i] * X[i] + t.B[i] * Y[i]);
        // Top-left rule: pixels exactly on a top or left edge belong to the triangle.
        const bool topLeft = (t.A[i] > 0) || (t.A[i] == 0 && t.B[i] < 0);
        if (!topLeft) t.C[i] -= 1;
    }
    t.xmin = static_cast<int>(x0), t.xmax = static_cast<int>(x1);
    t.ymin = static_cast<int>(y0), t.ymax = static_cast<int>(y1);

    // Attribute planes in pixel units around vertex 0.
    const double fx0 = static_cast<double>(X[0]) / 16.0, fy0 = static_cast<double>(Y[0]) / 16.0;
    const double dx1 = static_cast<double>(X[1] - X[0]) / 16.0, dy1 = static_cast<double>(Y[1] - Y[0]) / 16.0;
    const double dx2 = static_cast<double>(X[2] - X[0]) / 16.0, dy2 = static_cast<double>(Y[2] - Y[0]) / 16.0;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double inv = 1.0 / det;
    t.originX = static_cast<float>(fx0);
    t.originY = static_cast<float>(fy0);
    if (planes == 2)
        SetUpPlanesWide(v, d.numVary, dx1, dy1, dx2, dy2, inv, t);
    else
        SetUpPlanes(v, d.numVary, dx1, dy1, dx2, dy2, inv, planes == 1, t);
    {
        const double d1 = v[1]->z - v[0]->z, d2 = v[2]->z - v[0]->z;
        t.dzdx = (d1 * dy2 - d2 * dy1) * inv;
        t.dzdy = (d2 * dx1 - d1 * dx2) * inv;
        t.z0 = v[0]->z;
    }
}

}  // namespace

void SwBackend::AddScreenTriangle(const SVertex& a, const SVertex& b, const SVertex& c, bool cull,
                                  TriVector& tris) const {
    const SVertex* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];  // 1/16 pixel
    for (int i = 0; i < 3; ++i) {
        X[i] = Sixteenths(v[i]->x);
        Y[i] = Sixteenths(v[i]->y);
    }
    SetUpTriangle(ds_, !allowFast_ ? 0 : WideVectorsOn() ? 2 : 1, v, X, Y, cull, tris);
}

// Lines and points become screen-aligned quads of the set width. Both are
// clipped against the x and y guard planes first, like triangles: a line
// to its part inside, a point (a few pixels across) dropped, as it lies
// wholly off screen.
void SwBackend::AddLine(const XVertex& a, const XVertex& b, TriVector& tris) const {
    if (PlaneDist(a, 0) < 0 || PlaneDist(b, 0) < 0 || PlaneDist(a, 6) < 0 || PlaneDist(b, 6) < 0) return;
    float t0 = 0.0f, t1 = 1.0f;
    int p0 = -1, p1 = -1;  // the planes that cut each end
    for (int p = 2; p <= 5; ++p) {
        const float da = PlaneDist(a, p), db = PlaneDist(b, p);
        if (da >= 0.0f && db >= 0.0f) continue;
        if (!(da >= 0.0f) && !(db >= 0.0f)) return;
        const float t = da / (da - db);
        if (!(t >= 0.0f && t <= 1.0f)) return;  // not a number: the positions overflowed
        if (da < 0.0f) {
            if (t > t0) t0 = t, p0 = p;
        } else if (t < t1) {
            t1 = t, p1 = p;
        }
    }
    if (t0 > t1) return;
    // The ends inside are kept as they are, so a line inside draws as before.
    XVertex ca, cb;
    if (p0 >= 0) Cut(a, b, t0, p0, ds_.numVary, ca);
    if (p1 >= 0) Cut(a, b, t1, p1, ds_.numVary, cb);
    AddLineInside(p0 >= 0 ? ca : a, p1 >= 0 ? cb : b, tris);
}

void SwBackend::AddLineInside(const XVertex& a, const XVertex& b, TriVector& tris) const {
    SVertex s[2];
    if (!Project(a, s[0]) || !Project(b, s[1])) return;
    const float dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
    const float hw = ds_.lineWidth * 0.5f;
    float ox = 0, oy = 0;
    if (std::fabs(dx) >= std::fabs(dy))
        oy = hw;
    else
        ox = hw;
    SVertex q[4] = {s[0], s[1], s[1], s[0]};
    q[0].x -= ox, q[0].y -= oy;
    q[1].x -= ox, q[1].y -= oy;
    q[2].x += ox, q[2].y += oy;
    q[3].x += ox, q[3].y += oy;
    AddScreenTriangle(q[0], q[1], q[2], false, tris);
    AddScreenTriangle(q[0], q[2], q[3], false, tris);
}

void SwBackend::AddPoint(const XVertex& a, TriVector& tris) const {
    SVertex s;
    if (PlaneDist(a, 0) < 0 || PlaneDist(a, 1) < 0 || PlaneDist(a, 6) < 0) return;
    if (Outcode(a) & 0x3C) return;  // outside a guard plane
    if (!Project(a, s)) return;
    const float h = ds_.pointSize * 0.5f;
    SVertex q[4] = {s, s, s, s};
    q[0].x -= h, q[0].y -= h;
    q[1].x += h, q[1].y -= h;
    q[2].x += h, q[2].y += h;
    q[3].x -= h, q[3].y += h;
    AddScreenTriangle(q[0], q[1], q[2], false, tris);
    AddScreenTriangle(q[0], q[2], q[3], false, tris);
}

}  // namespace gx
