/*
 * Finds which triangles of collision models touch along an edge and records it in their links.
 * ComputeColLinks works within one model, matching edges by their compressed corners;
 * LinkColModelsAcross then takes the edges still marked as borders in two models and pairs them by
 * world position. It therefore has to run after the first step, and it writes into the same link
 * records.
 */
#include "writers/formats/ColModelLinks.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace formats {

namespace {

using Corner = std::array<int16_t, 3>;

// Comparing the compressed corners joins triangles whose vertices have different indices but round
// to the same stored point.
Corner CornerOf(const ColModelDesc& m, uint16_t v) {
    const auto& p = m.vertices[v];
    return {CompressColCoordinate(p[0]), CompressColCoordinate(p[1]), CompressColCoordinate(p[2])};
}

uint16_t VertexOf(const ColTriangleDesc& t, int k) { return k == 0 ? t.a : k == 1 ? t.b : t.c; }

bool TriangleValid(const ColModelDesc& m, const ColTriangleDesc& t) {
    return t.a < m.vertices.size() && t.b < m.vertices.size() && t.c < m.vertices.size();
}

// Goes through the compressed corner, so the position is the stored one: a stored 192 with offset
// 10 gives 192 / 128 + 10 = 11.5.
std::array<float, 3> World(const ColModelDesc& m, uint16_t v, const std::array<float, 3>& offset) {
    const Corner c = CornerOf(m, v);
    return {c[0] / 128.0f + offset[0], c[1] / 128.0f + offset[1], c[2] / 128.0f + offset[2]};
}

bool Same(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    // Two of the 1/128 steps on each axis, which takes up the rounding of two models compressed
    // apart from each other.
    constexpr float kClose = 1.0f / 64.0f;
    return std::fabs(a[0] - b[0]) <= kClose && std::fabs(a[1] - b[1]) <= kClose && std::fabs(a[2] - b[2]) <= kClose;
}

}  // namespace

void ComputeColLinks(ColModelDesc& m) {
    m.links.assign(m.triangles.size(), {kColNoLink, kColNoLink, kColNoLink});
    // Each undirected edge by its two corners, lower first.
    std::map<std::pair<Corner, Corner>, std::vector<std::pair<uint32_t, int>>> edges;
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        // An invalid triangle keeps the three kColNoLink entries set above, so the record count
        // still equals the triangle count.
        if (!TriangleValid(m, m.triangles[t])) continue;
        for (int k = 0; k < 3; ++k) {
            Corner a = CornerOf(m, VertexOf(m.triangles[t], k));
            Corner b = CornerOf(m, VertexOf(m.triangles[t], (k + 1) % 3));
            // Corners that round to one point leave no edge to share.
            if (a == b) continue;
            // Neighbours usually run along a shared edge in opposite directions; ordering the
            // corners gives both the same key.
            if (b < a) std::swap(a, b);
            edges[{a, b}].push_back({static_cast<uint32_t>(t), k});
        }
    }
    for (const auto& [key, sides] : edges) {
        if (sides.size() != 2) continue;
        m.links[sides[0].first][static_cast<size_t>(sides[0].second)] = sides[1].first;
        m.links[sides[1].first][static_cast<size_t>(sides[1].second)] = sides[0].first;
    }
    m.hasLinks = true;
}

int LinkColModelsAcross(ColModelDesc& a, const std::array<float, 3>& offsetA, ColModelDesc& b,
                        const std::array<float, 3>& offsetB) {
    // The size test catches a model whose own links were not computed; nothing is changed then.
    if (a.links.size() != a.triangles.size() || b.links.size() != b.triangles.size() || a.linkId == 0 ||
        b.linkId == 0 || a.linkId == b.linkId) {
        return 0;
    }
    struct Edge {
        size_t tri;
        int k;
        std::array<float, 3> p0, p1;
    };
    // The border edges of a model in world positions.
    auto borders = [](const ColModelDesc& m, const std::array<float, 3>& offset) {
        std::vector<Edge> out;
        for (size_t t = 0; t < m.triangles.size(); ++t) {
            if (!TriangleValid(m, m.triangles[t])) continue;
            for (int k = 0; k < 3; ++k) {
                // Edges linked within the model, or to another model by an earlier call, are no
                // longer borders and stay as they are.
                if (m.links[t][static_cast<size_t>(k)] != kColNoLink) continue;
                out.push_back({t, k, World(m, VertexOf(m.triangles[t], k), offset),
                               World(m, VertexOf(m.triangles[t], (k + 1) % 3), offset)});
            }
        }
        return out;
    };
    const std::vector<Edge> ea = borders(a, offsetA);
    std::vector<Edge> eb = borders(b, offsetB);
    std::vector<bool> taken(eb.size(), false);
    int joined = 0;
    for (const Edge& x : ea) {
        for (size_t j = 0; j < eb.size(); ++j) {
            const Edge& y = eb[j];
            // The edge may run either way in the other model, so both pairings of the end points
            // count.
            if (taken[j] || !((Same(x.p0, y.p1) && Same(x.p1, y.p0)) || (Same(x.p0, y.p0) && Same(x.p1, y.p1)))) {
                continue;
            }
            // Mesh id 5 and triangle 3 give 0x00050003; the triangle index has the low 16 bits.
            a.links[x.tri][static_cast<size_t>(x.k)] = (static_cast<uint32_t>(b.linkId) << 16) | static_cast<uint32_t>(y.tri);
            b.links[y.tri][static_cast<size_t>(y.k)] = (static_cast<uint32_t>(a.linkId) << 16) | static_cast<uint32_t>(x.tri);
            // An edge of b is used up by its first match, so two edges of a cannot claim it.
            taken[j] = true;
            ++joined;
            break;
        }
    }
    return joined;
}

}  // namespace formats
