/*
 * Builds a CColModel in memory from the plain lists in a ModelDesc. MakeModel copies each list
 * into arrays held by a new CColData, widening one pair of bounds as it goes, then hangs the data
 * on the model and derives the bounding box and sphere. When a tree is asked for, it is built
 * before the triangles are stored, because its order decides where each triangle goes. Box, Ball
 * and Floor make the volumes that fill the lists.
 */
#pragma once
// Collision models for tests and benchmarks, built in memory from plain
// lists of volumes, with an optional box tree made by the tree writer.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "formats/ColTreeFile.h"

namespace coltest {

struct Tri {
    CVector a, b, c;
    uint8_t surface = 0;
};

// Rounds to the 1/128 grid the model keeps its vertices on.
inline CVector Snap(const CVector& v) { return DecompressTranslationVector(CompressTranslationVector(v)); }

struct ModelDesc {
    std::vector<CColSphere> spheres;
    std::vector<CColBox> boxes;
    std::vector<CColLine> lines;
    std::vector<Tri> triangles;
    bool tree = false;
    // Passed to the tree builder, so it matters only when tree is set.
    int maxLeaf = 4;
    // Gives the model one link entry per triangle; without triangles it changes nothing.
    bool walkable = false;
};

template <typename T>
T* Array(size_t n) {
    return static_cast<T*>(CColData::AllocArray(n, sizeof(T)));
}

// Held by value: the model's own operator new takes a pool slot.
struct Model {
    CColModel col;
};

// The model owns its data; the bounds enclose every volume.
inline std::unique_ptr<Model> MakeModel(const ModelDesc& d) {
    auto holder = std::make_unique<Model>();
    CColModel* model = &holder->col;
    auto* data = new CColData;
    // Starts inside out, so the first volume to grow the bounds replaces both corners.
    CVector lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    auto grow = [&](const CVector& p, float r) {
        lo.x = std::fmin(lo.x, p.x - r);
        lo.y = std::fmin(lo.y, p.y - r);
        lo.z = std::fmin(lo.z, p.z - r);
        hi.x = std::fmax(hi.x, p.x + r);
        hi.y = std::fmax(hi.y, p.y + r);
        hi.z = std::fmax(hi.z, p.z + r);
    };
    if (!d.spheres.empty()) {
        data->m_pSpheres = Array<CColSphere>(d.spheres.size());
        for (size_t i = 0; i < d.spheres.size(); ++i) {
            data->m_pSpheres[i] = d.spheres[i];
            grow(d.spheres[i].m_center, d.spheres[i].GetRadius());
        }
        // The count is held in a signed byte, so a list may have at most 127 entries; boxes and
        // lines have the same limit.
        data->m_numSpheres = static_cast<int8_t>(d.spheres.size());
    }
    if (!d.boxes.empty()) {
        data->m_pBoxes = Array<CColBox>(d.boxes.size());
        for (size_t i = 0; i < d.boxes.size(); ++i) {
            data->m_pBoxes[i] = d.boxes[i];
            grow(d.boxes[i].m_min, 0.0f);
            grow(d.boxes[i].m_max, 0.0f);
        }
        data->m_numBoxes = static_cast<int8_t>(d.boxes.size());
    }
    if (!d.lines.empty()) {
        data->m_pLines = Array<CColLine>(d.lines.size());
        for (size_t i = 0; i < d.lines.size(); ++i) data->m_pLines[i] = d.lines[i];
        data->m_numLines = static_cast<int8_t>(d.lines.size());
    }
    if (!d.triangles.empty()) {
        const size_t n = d.triangles.size();
        std::vector<uint32_t> order(n);
        // Identity order, kept when no tree is wanted or the builder fails.
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
        formats::ColTree tree;
        if (d.tree) {
            std::vector<formats::ColTreeTriangle> input(n);
            for (size_t i = 0; i < n; ++i) {
                // The tree is built from snapped corners, so its boxes fit the vertices as the
                // model will give them back, not the unrounded input.
                const CVector v[3] = {Snap(d.triangles[i].a), Snap(d.triangles[i].b), Snap(d.triangles[i].c)};
                for (int k = 0; k < 3; ++k) input[i].v[k] = {v[k].x, v[k].y, v[k].z};
            }
            if (formats::BuildColTree(input, tree, d.maxLeaf)) order = tree.order;
        }
        data->m_pVertices = Array<CompressedVector>(3 * n);
        data->m_pTriangles = Array<CColTriangle>(n);
        for (size_t i = 0; i < n; ++i) {
            // Slot i takes the triangle the tree put there: with order {2, 0, 1}, slot 0 holds
            // d.triangles[2].
            const Tri& t = d.triangles[order[i]];
            const CVector v[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k) {
                data->m_pVertices[3 * i + k] = CompressTranslationVector(v[k]);
                grow(Snap(v[k]), 0.0f);
            }
            // Triangles share no vertices: triangle 2 uses 6, 7 and 8. The 16-bit indices limit a
            // model to 21845 triangles.
            data->m_pTriangles[i].Set(static_cast<uint16_t>(3 * i), static_cast<uint16_t>(3 * i + 1),
                                      static_cast<uint16_t>(3 * i + 2), t.surface);
        }
        data->m_numTriangles = static_cast<int16_t>(n);
        data->m_numVertices = static_cast<int32_t>(3 * n);
        if (d.tree && tree.numNodes > 0) {
            auto* t = new AABBTree;
            t->Init(static_cast<int>(n), CVector(tree.min[0], tree.min[1], tree.min[2]),
                    CVector(tree.max[0], tree.max[1], tree.max[2]), tree.numNodes, tree.nodes.data(), tree.nodes.size());
            data->m_pTree = t;
        }
        if (d.walkable) {
            data->m_pTriLinks = Array<CColTriLinkInfo>(n);
        }
    }
    model->m_pColData = data;
    model->m_boundingBox.Set(lo, hi);
    const CVector centre = (lo + hi) * 0.5f;
    // The sphere passes through the box's corners: for a box from (0, 0, 0) to (2, 4, 4) the
    // centre is (1, 2, 2) and the radius 3.
    model->m_boundingSphere.Set((hi - centre).Magnitude(), centre);
    model->m_hasVolumes = 1;
    return holder;
}

inline CColBox Box(const CVector& lo, const CVector& hi, uint8_t surface = 0, uint8_t piece = 0) {
    CColBox b;
    b.Set(lo, hi, surface, piece);
    return b;
}

inline CColSphere Ball(const CVector& c, float r, uint8_t surface = 0, uint8_t piece = 0) {
    CColSphere s;
    s.Set(r, c, surface, piece);
    return s;
}

// A square of two triangles facing +z at height z.
inline void Floor(std::vector<Tri>& out, float x0, float y0, float x1, float y1, float z, uint8_t surface = 0) {
    // Corners ordered so that (c - a) x (b - a) points up.
    out.push_back({{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, surface});
    // Here c - a is (0, dy) and b - a is (-dx, dy), so the cross product's z is dx * dy, as for
    // the first triangle; it is positive when x1 > x0 and y1 > y0.
    out.push_back({{x1, y0, z}, {x0, y1, z}, {x1, y1, z}, surface});
}

}  // namespace coltest
