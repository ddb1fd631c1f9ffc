#include "writers/formats/ColModelLinks.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace formats {

namespace {

using Corner = std::array<int16_t, 3>;

Corner CornerOf(const ColModelDesc& m, uint16_t v) {
    const auto& p = m.vertices[v];
    return {CompressColCoordinate(p[0]), CompressColCoordinate(p[1]), CompressColCoordinate(p[2])};
}

uint16_t VertexOf(const ColTriangleDesc& t, int k) { return k == 0 ? t.a : k == 1 ? t.b : t.c; }

bool TriangleValid(const ColModelDesc& m, const ColTriangleDesc& t) {
    return t.a < m.vertices.size() && t.b < m.vertices.size() && t.c < m.vertices.size();
}

std::array<float, 3> World(const ColModelDesc& m, uint16_t v, const std::array<float, 3>& offset) {
    const Corner c = CornerOf(m, v);
    return {c[0] / 128.0f + offset[0], c[1] / 128.0f + offset[1], c[2] / 128.0f + offset[2]};
}

bool Same(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    constexpr float kClose = 1.0f / 64.0f;
    return std::fabs(a[0] - b[0]) <= kClose && std::fabs(a[1] - b[1]) <= kClose && std::fabs(a[2] - b[2]) <= kClose;
}

}  // namespace

void ComputeColLinks(ColModelDesc& m) {
    m.links.assign(m.triangles.size(), {kColNoLink, kColNoLink, kColNoLink});
    // Each undirected edge by its two corners, lower first.
    std::map<std::pair<Corner, Corner>, std::vector<std::pair<uint32_t, int>>> edges;
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        if (!TriangleValid(m, m.triangles[t])) continue;
        for (int k = 0; k < 3; ++k) {
            Corner a = CornerOf(m, VertexOf(m.triangles[t], k));
            Corner b = CornerOf(m, VertexOf(m.triangles[t], (k + 1) % 3));
            if (a == b) continue;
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
    if (a.links.size() != a.triangles.size() || b.links.size() != b.triangles.size() || a.linkId == 0 ||
        b.linkId == 0 || a.linkId == b.linkId) {
        return 0;
    }
    int joined = 0;
    for (size_t ta = 0; ta < a.triangles.size(); ++ta) {
        if (!TriangleValid(a, a.triangles[ta])) continue;
        for (int ka = 0; ka < 3; ++ka) {
            if (a.links[ta][static_cast<size_t>(ka)] != kColNoLink) continue;
            const auto a0 = World(a, VertexOf(a.triangles[ta], ka), offsetA);
            const auto a1 = World(a, VertexOf(a.triangles[ta], (ka + 1) % 3), offsetA);
            bool found = false;
            for (size_t tb = 0; tb < b.triangles.size() && !found; ++tb) {
                if (!TriangleValid(b, b.triangles[tb])) continue;
                for (int kb = 0; kb < 3 && !found; ++kb) {
                    if (b.links[tb][static_cast<size_t>(kb)] != kColNoLink) continue;
                    const auto b0 = World(b, VertexOf(b.triangles[tb], kb), offsetB);
                    const auto b1 = World(b, VertexOf(b.triangles[tb], (kb + 1) % 3), offsetB);
                    if (!((Same(a0, b1) && Same(a1, b0)) || (Same(a0, b0) && Same(a1, b1)))) continue;
                    a.links[ta][static_cast<size_t>(ka)] =
                        (static_cast<uint32_t>(b.linkId) << 16) | static_cast<uint32_t>(tb);
                    b.links[tb][static_cast<size_t>(kb)] =
                        (static_cast<uint32_t>(a.linkId) << 16) | static_cast<uint32_t>(ta);
                    ++joined;
                    found = true;
                }
            }
        }
    }
    return joined;
}

}  // namespace formats
