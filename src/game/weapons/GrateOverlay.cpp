/*
 * Builds and draws a black plate with see-through slots and walls behind it, placed by a socket's
 * matrix. RenderGrates has BuildGrateTriangles fill a fresh list of world-space triangles, then
 * passes them to the immediate renderer three vertices at a time. The soft slot edges come from
 * vertex alpha alone, so they depend on the blend states set before the list is ended. Nothing is
 * kept between calls.
 */
#include "game/weapons/GrateOverlay.h"

#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"

namespace {
// Neighbouring pieces overlap by this much, so no hairline gap opens between them.
constexpr float kMargin = 0.0001f;

// The slots and bars of a row must fit inside the plate. Type 1 has five slots of 0.023 and four
// bars of 0.03, which span 0.235 of a plate 0.72 high.
const GrateDimensions kTypes[3] = {
    {3, 0.005f, 0.015f, 0.185f, 0.2f, 0.12f, 0.062f, 0.003f, 0.003f, 0.006f},
    {5, 0.03f, 0.023f, 0.4f, 0.37f, 0.36f, 0.25f, 0.006f, 0.012f, 0.006f},
    {7, 0.03f, 0.03f, 0.31f, 0.29f, 0.36f, 0.125f, 0.007f, 0.009f, 0.006f},
};

// Points on the plate: O + x R + z U, and y along F from the plate.
class Plate {
public:
    Plate(const CMatrix& m, float distance)
        : m_r(m.GetRight()), m_f(m.GetForward()), m_u(m.GetUp()), m_o(m.GetPosition() + m.GetForward() * distance) {}
    CVector At(float x, float z, float y = 0.0f) const { return m_o + m_r * x + m_u * z + m_f * y; }

private:
    CVector m_r, m_f, m_u, m_o;
};

void Tri(std::vector<GrateVertex>& out, const GrateVertex& a, const GrateVertex& b, const GrateVertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// An opaque quad of two triangles, corners in order around it.
void Quad(std::vector<GrateVertex>& out, const CVector& a, const CVector& b, const CVector& c, const CVector& d) {
    Tri(out, {a}, {b}, {c});
    Tri(out, {a}, {c}, {d});
}
}  // namespace

const GrateDimensions& GrateDimensionsOf(int type) { return kTypes[type == 1 || type == 2 ? type : 0]; }

// Appends to the list without clearing it. Each slot adds 14 triangles, and the top strip and the
// walls add 10 more, so type 0 with 3 slots gives 52.
void BuildGrateTriangles(const CMatrix& socket, int type, std::vector<GrateVertex>& out) {
    const GrateDimensions& d = GrateDimensionsOf(type);
    const Plate p(socket, d.m_distance);
    const float h = d.m_halfSize, wt = d.m_topWidth / 2.0f, wb = d.m_bottomWidth / 2.0f;
    for (int k = 0; k < d.m_slots; ++k) {
        // Slots are centred on the plate and run from top to bottom. For type 1 the pitch is
        // 0.053, so the centres go 0.106, 0.053, 0, -0.053, -0.106.
        const float zk = (static_cast<float>(d.m_slots - 1) / 2.0f - static_cast<float>(k)) * (d.m_bar + d.m_slot);
        const float top = zk + d.m_slot / 2.0f, bottom = zk - d.m_slot / 2.0f;
        // The soft ring between the slot (enlarged by the margin) and its
        // inset inner trapezoid, which stays see-through.
        const GrateVertex otl{p.At(-wt - kMargin, top + kMargin)}, otr{p.At(wt + kMargin, top + kMargin)},
            obl{p.At(-wb - kMargin, bottom - kMargin)}, obr{p.At(wb + kMargin, bottom - kMargin)};
        // Alpha 0 here against the default 255 on the outer corners makes the black fade out
        // across the ring.
        const GrateVertex itl{p.At(-wt + d.m_topCornerInset, top - d.m_edgeInset), 0},
            itr{p.At(wt - d.m_topCornerInset, top - d.m_edgeInset), 0},
            ibl{p.At(-wb + d.m_bottomCornerInset, bottom + d.m_edgeInset), 0},
            ibr{p.At(wb - d.m_bottomCornerInset, bottom + d.m_edgeInset), 0};
        // Two triangles each for the left, bottom, right and top of the ring. Their windings
        // differ, so they rely on culling being off when drawn.
        Tri(out, otl, itl, obl);
        Tri(out, itl, obl, ibl);
        Tri(out, obl, ibl, ibr);
        Tri(out, obl, ibr, obr);
        Tri(out, obr, otr, ibr);
        Tri(out, otr, ibr, itr);
        Tri(out, otr, itr, itl);
        Tri(out, otr, itl, otl);
        if (k == 0) Quad(out, p.At(-h, h), p.At(h, h), p.At(h, top - kMargin), p.At(-h, top - kMargin));
        // The side pieces from the plate's edge to the slanted side.
        Quad(out, p.At(-h, top), p.At(-wt, top), p.At(-wb, bottom - kMargin), p.At(-h, bottom - kMargin));
        Quad(out, p.At(wt, top), p.At(h, top), p.At(h, bottom - kMargin), p.At(wb, bottom - kMargin));
        if (k + 1 < d.m_slots) {
            // This is the top of the next slot, so the quad covers the bar between them. For type
            // 1's first slot it runs from 0.0945 down to 0.0645, the bar's 0.03.
            const float nextTop = top - (d.m_bar + d.m_slot);
            Quad(out, p.At(-h, bottom), p.At(h, bottom), p.At(h, nextTop - kMargin), p.At(-h, nextTop - kMargin));
        } else {
            // Below the last slot the quad runs on to the plate's lower edge.
            Quad(out, p.At(-h, bottom), p.At(h, bottom), p.At(h, -h), p.At(-h, -h));
        }
    }
    // The box behind the plate, reaching back by h.
    Quad(out, p.At(h, -h, kMargin), p.At(h, h, kMargin), p.At(h, h, -h), p.At(h, -h, -h));
    Quad(out, p.At(-h, -h, kMargin), p.At(-h, h, kMargin), p.At(-h, h, -h), p.At(-h, -h, -h));
    Quad(out, p.At(-h, h), p.At(h, h), p.At(h, h, -h), p.At(-h, h, -h));
    Quad(out, p.At(-h, -h), p.At(h, -h), p.At(h, -h, -h), p.At(-h, -h, -h));
}

void RenderGrates(const CMatrix* socket, int type) {
    if (socket == nullptr) return;
    std::vector<GrateVertex> triangles;
    BuildGrateTriangles(*socket, type, triangles);
    NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const GrateVertex &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
        // Nine position values, three texture coordinate pairs, then red, green, blue and alpha
        // per vertex. Colour stays black, and the coordinates have no effect because no texture is
        // set.
        NrRenderer::DrawTri3dSetAll(a.m_pos.x, a.m_pos.y, a.m_pos.z, b.m_pos.x, b.m_pos.y, b.m_pos.z, c.m_pos.x,
                                    c.m_pos.y, c.m_pos.z, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, a.m_alpha, 0, 0,
                                    0, b.m_alpha, 0, 0, 0, c.m_alpha);
    }
    // Source-alpha blending turns the vertex alphas into the fading edge, and disabled culling
    // lets the mixed windings through.
    const auto set = [](QvlRenderState state, intptr_t value) { QvlRenderStateSet(state, QvlRSValue(value)); };
    set(QVLRS_ZWRITE, 1);
    set(QVLRS_ZTEST, 1);
    set(QVLRS_ALPHAUPDATE, 1);
    set(QVLRS_FOGENABLE, 0);
    set(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    set(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
    set(QVLRS_TEXTURE, 0);  // none
    set(QVLRS_CULLMODE, 0);  // no culling
    NrRenderer::DrawTri3dEnd();
}
