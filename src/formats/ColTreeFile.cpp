#include "formats/ColTreeFile.h"

#include <algorithm>
#include <cmath>

#include "formats/ByteWriter.h"

namespace formats {

namespace {

using Vec = std::array<float, 3>;

struct Box {
    Vec lo;
    Vec hi;
};

// The coordinate a plane byte stands for inside its parent's box, computed
// exactly as the reader does.
float PlaneValue(float lo, float hi, int q) { return lo + (hi - lo) * (static_cast<float>(q) / 255.0f); }

// The largest byte whose plane lies at or below v, and the smallest whose
// plane lies at or above it, each with a little room so that rounding in
// the reader can never cut a triangle off.
int LowerByte(float lo, float hi, float v) {
    const float room = (hi - lo) * 1e-5f;
    int q = hi > lo ? static_cast<int>(std::floor((v - lo) / (hi - lo) * 255.0f)) : 0;
    q = std::clamp(q, 0, 255);
    while (q > 0 && PlaneValue(lo, hi, q) > v - room) --q;
    return q;
}

int UpperByte(float lo, float hi, float v) {
    const float room = (hi - lo) * 1e-5f;
    int q = hi > lo ? static_cast<int>(std::ceil((v - lo) / (hi - lo) * 255.0f)) : 255;
    q = std::clamp(q, 0, 255);
    while (q < 255 && PlaneValue(lo, hi, q) < v + room) ++q;
    return q;
}

using Node = ColTreeNode;

class Builder {
public:
    Builder(const std::vector<ColTreeTriangle>& tris, int maxLeaf) : m_maxLeaf(maxLeaf) {
        m_bounds.resize(tris.size());
        m_centres.resize(tris.size());
        for (size_t i = 0; i < tris.size(); ++i) {
            Box b{tris[i].v[0], tris[i].v[0]};
            for (int k = 1; k < 3; ++k) {
                for (int a = 0; a < 3; ++a) {
                    b.lo[a] = std::min(b.lo[a], tris[i].v[k][a]);
                    b.hi[a] = std::max(b.hi[a], tris[i].v[k][a]);
                }
            }
            m_bounds[i] = b;
            for (int a = 0; a < 3; ++a) m_centres[i][a] = (b.lo[a] + b.hi[a]) * 0.5f;
        }
        m_items.resize(tris.size());
        for (size_t i = 0; i < tris.size(); ++i) m_items[i] = static_cast<uint32_t>(i);
    }

    Box Bounds(size_t begin, size_t end) const {
        Box b = m_bounds[m_items[begin]];
        for (size_t i = begin + 1; i < end; ++i) {
            const Box& o = m_bounds[m_items[i]];
            for (int a = 0; a < 3; ++a) {
                b.lo[a] = std::min(b.lo[a], o.lo[a]);
                b.hi[a] = std::max(b.hi[a], o.hi[a]);
            }
        }
        return b;
    }

    // One node over items [begin, end), visited with the box `box`.
    bool Emit(size_t begin, size_t end, const Box& box, uint16_t& index) {
        if (m_nodes.size() >= static_cast<size_t>(kColTreeMaxNodes)) return false;
        index = static_cast<uint16_t>(m_nodes.size());
        m_nodes.emplace_back();

        // Split at the median of the centres along their widest axis; a
        // single triangle stands on both sides.
        // The first half a whole number of full leaves, so that leaves
        // come out full and the node count stays near triangles / maxLeaf.
        const size_t leaf = static_cast<size_t>(m_maxLeaf);
        size_t mid = begin + std::max<size_t>(1, ((end - begin) / 2 + leaf - 1) / leaf * leaf);
        if (mid >= end) mid = begin + (end - begin) / 2;
        size_t b0 = begin, e0 = mid, b1 = mid, e1 = end;
        if (end - begin == 1) {
            e0 = end;
            b1 = begin;
        } else {
            Vec clo = m_centres[m_items[begin]], chi = clo;
            for (size_t i = begin; i < end; ++i) {
                for (int a = 0; a < 3; ++a) {
                    clo[a] = std::min(clo[a], m_centres[m_items[i]][a]);
                    chi[a] = std::max(chi[a], m_centres[m_items[i]][a]);
                }
            }
            int axis = 0;
            for (int a = 1; a < 3; ++a) {
                if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
            }
            std::nth_element(m_items.begin() + static_cast<long>(begin), m_items.begin() + static_cast<long>(mid),
                             m_items.begin() + static_cast<long>(end), [&](uint32_t x, uint32_t y) {
                                 return m_centres[x][axis] < m_centres[y][axis];
                             });
        }
        const Box tight[2] = {Bounds(b0, e0), Bounds(b1, e1)};

        // Each of the six planes tightens one child; the other keeps the
        // parent's bound there. Of the 64 ways to hand them out, take the
        // one whose two boxes have the least surface, so that queries
        // enter as few of them as they can.
        int lowerQ[3], upperQ[3];
        float lowerV[2][3], upperV[2][3];
        for (int a = 0; a < 3; ++a) {
            for (int side = 0; side < 2; ++side) {
                // The plane's value should this side take it.
                lowerV[side][a] = PlaneValue(box.lo[a], box.hi[a], LowerByte(box.lo[a], box.hi[a], tight[side].lo[a]));
                upperV[side][a] = PlaneValue(box.lo[a], box.hi[a], UpperByte(box.lo[a], box.hi[a], tight[side].hi[a]));
            }
        }
        auto area = [](const Box& b) {
            const float dx = b.hi[0] - b.lo[0], dy = b.hi[1] - b.lo[1], dz = b.hi[2] - b.lo[2];
            return dx * dy + dy * dz + dz * dx;
        };
        float bestCost = 0.0f;
        int bestMask = -1;
        for (int mask = 0; mask < 64; ++mask) {
            Box trial[2] = {box, box};
            for (int a = 0; a < 3; ++a) {
                const int lowSide = (mask >> a) & 1 ? 0 : 1;
                const int highSide = (mask >> (3 + a)) & 1 ? 0 : 1;
                trial[lowSide].lo[a] = lowerV[lowSide][a];
                trial[highSide].hi[a] = upperV[highSide][a];
            }
            const float cost = area(trial[0]) + area(trial[1]);
            if (bestMask < 0 || cost < bestCost) {
                bestCost = cost;
                bestMask = mask;
            }
        }
        Node node;
        node.flags = static_cast<uint8_t>(bestMask);
        Box child[2] = {box, box};
        for (int a = 0; a < 3; ++a) {
            const int lowSide = (bestMask >> a) & 1 ? 0 : 1;
            const int highSide = (bestMask >> (3 + a)) & 1 ? 0 : 1;
            lowerQ[a] = LowerByte(box.lo[a], box.hi[a], tight[lowSide].lo[a]);
            upperQ[a] = UpperByte(box.lo[a], box.hi[a], tight[highSide].hi[a]);
            node.lower[a] = static_cast<uint8_t>(lowerQ[a]);
            node.upper[a] = static_cast<uint8_t>(upperQ[a]);
            child[lowSide].lo[a] = PlaneValue(box.lo[a], box.hi[a], lowerQ[a]);
            child[highSide].hi[a] = PlaneValue(box.lo[a], box.hi[a], upperQ[a]);
        }

        const size_t ranges[2][2] = {{b0, e0}, {b1, e1}};
        for (int side = 0; side < 2; ++side) {
            const size_t rb = ranges[side][0], re = ranges[side][1];
            if (re - rb <= static_cast<size_t>(m_maxLeaf)) {
                node.flags |= static_cast<uint8_t>(side == 0 ? 0x40 : 0x80);
                node.counts |= static_cast<uint8_t>((re - rb) << (side == 0 ? 0 : 4));
                // A lone triangle stands on both sides: placed once.
                node.child[side] = side == 1 && b1 == b0 ? node.child[0] : Leaf(rb, re);
            } else {
                uint16_t sub = 0;
                if (!Emit(rb, re, child[side], sub)) return false;
                node.child[side] = sub;
            }
        }
        m_nodes[index] = node;
        return true;
    }

    std::vector<Node> m_nodes;
    std::vector<uint32_t> m_order;

private:
    // A leaf's triangles become consecutive in the output order.
    uint16_t Leaf(size_t begin, size_t end) {
        const auto at = static_cast<uint16_t>(m_order.size());
        for (size_t i = begin; i < end; ++i) m_order.push_back(m_items[i]);
        return at;
    }

    int m_maxLeaf;
    std::vector<Box> m_bounds;
    std::vector<Vec> m_centres;
    std::vector<uint32_t> m_items;
};

}  // namespace

ColTreeNode ReadColTreeNode(const uint8_t* block, size_t i) {
    const uint8_t* p = block + i * kColTreeNodeSize;
    ColTreeNode n;
    n.flags = p[0];
    n.counts = p[1];
    for (int a = 0; a < 3; ++a) {
        n.lower[a] = p[2 + a];
        n.upper[a] = p[5 + a];
    }
    n.child[0] = static_cast<uint16_t>((p[8] << 8) | p[9]);
    n.child[1] = static_cast<uint16_t>((p[10] << 8) | p[11]);
    return n;
}

void WriteColTreeNode(std::vector<uint8_t>& out, const ColTreeNode& n) {
    out.push_back(n.flags);
    out.push_back(n.counts);
    out.insert(out.end(), n.lower, n.lower + 3);
    out.insert(out.end(), n.upper, n.upper + 3);
    for (uint16_t c : n.child) {
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
}

bool BuildColTree(const std::vector<ColTreeTriangle>& triangles, ColTree& out, int maxLeaf) {
    out = ColTree{};
    if (triangles.empty() || triangles.size() > 0xFFFF || maxLeaf < 1 || maxLeaf > 15) return false;
    Builder builder(triangles, maxLeaf);
    const Box root = builder.Bounds(0, triangles.size());
    uint16_t index = 0;
    if (!builder.Emit(0, triangles.size(), root, index)) return false;
    out.min = root.lo;
    out.max = root.hi;
    out.numNodes = static_cast<int32_t>(builder.m_nodes.size());
    out.nodes.clear();
    for (const Node& n : builder.m_nodes) WriteColTreeNode(out.nodes, n);
    out.order = builder.m_order;
    return true;
}

std::vector<uint8_t> WriteColTreeChunk(const ColTree& tree) {
    ByteWriter w;
    w.u32(kColTreeTag);
    for (float v : tree.min) w.f32(v);
    w.f32(0.0f);
    for (float v : tree.max) w.f32(v);
    w.f32(0.0f);
    w.s32(tree.numNodes);
    w.bytes(tree.nodes.data(), tree.nodes.size());
    return w.data();
}

}  // namespace formats
