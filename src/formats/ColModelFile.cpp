#include "formats/ColModelFile.h"

#include <cmath>

#include "formats/ColTreeFile.h"

namespace formats {

namespace {

int32_t Version(const ColEntryFormat& f) { return f.tag == ColTag::Coll ? 0 : f.version; }
int16_t ModelType(const ColEntryFormat& f) { return f.tag == ColTag::Col3 ? f.modelType : 1; }

void Vec4(ByteWriter& w, const float v[3], float fourth) {
    w.f32(v[0]);
    w.f32(v[1]);
    w.f32(v[2]);
    w.f32(fourth);
}

void Triangle(ByteWriter& w, const ColTriangleDesc& t, int32_t version, int16_t type) {
    if (version >= 3) {
        w.u16(t.a);
        w.u16(t.b);
        w.u16(t.c);
        w.u8(t.surface);
        w.zeros(version == 3 && type == 3 ? 5 : 1);
        return;
    }
    w.u32(t.a);
    w.u32(t.b);
    w.u32(t.c);
    w.u8(t.surface);
    w.zeros(version >= 1 ? 7 : 3);
}

}  // namespace

int16_t CompressColCoordinate(float v) {
    const float scaled = std::trunc(v * 128.0f);
    if (!(scaled > -32768.0f)) return -32768;  // NaN lands here too
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

bool ColModelFits(const ColModelDesc& m) {
    if (m.name.size() >= kColNameChars || m.spheres.size() > 127 || m.lines.size() > 127 || m.boxes.size() > 127 ||
        m.triangles.size() > 32767 || m.vertices.size() > 0x7FFFFFFFu) {
        return false;
    }
    if (!m.links.empty() && m.links.size() != m.triangles.size()) return false;
    if (m.tree && (m.tree->numNodes < 0 || m.tree->nodes.size() != static_cast<size_t>(m.tree->numNodes) * kColTreeNodeSize)) {
        return false;
    }
    return true;
}

bool AddColTree(ColModelDesc& m, int maxLeaf) {
    std::vector<ColTreeTriangle> triangles;
    for (const ColTriangleDesc& t : m.triangles) {
        ColTreeTriangle tri;
        const uint16_t corners[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            if (corners[k] >= m.vertices.size()) return false;
            for (size_t a = 0; a < 3; ++a) {
                tri.v[k][a] = CompressColCoordinate(m.vertices[corners[k]][a]) / 128.0f;
            }
        }
        triangles.push_back(tri);
    }
    ColTree tree;
    if (!BuildColTree(triangles, tree, maxLeaf) || tree.order.size() != m.triangles.size()) return false;
    std::vector<uint32_t> newIndex(m.triangles.size());
    for (size_t i = 0; i < tree.order.size(); ++i) newIndex[tree.order[i]] = static_cast<uint32_t>(i);
    std::vector<ColTriangleDesc> sorted;
    std::vector<std::array<uint32_t, 3>> links;
    for (uint32_t from : tree.order) {
        sorted.push_back(m.triangles[from]);
        if (m.links.empty()) continue;
        std::array<uint32_t, 3> l = m.links[from];
        for (uint32_t& v : l) {
            if (v != 0xFFFFFFFFu && (v >> 16) == 0 && v < newIndex.size()) v = newIndex[v];
        }
        links.push_back(l);
    }
    m.triangles = std::move(sorted);
    m.links = std::move(links);
    ColTreeDesc desc;
    for (size_t a = 0; a < 3; ++a) {
        desc.min[a] = tree.min[a];
        desc.max[a] = tree.max[a];
    }
    desc.numNodes = tree.numNodes;
    desc.nodes = tree.nodes;
    m.tree = std::move(desc);
    return true;
}

bool WriteColModelBody(ByteWriter& w, const ColModelDesc& m, const ColEntryFormat& f) {
    if (!ColModelFits(m)) return false;
    const int32_t version = Version(f);
    const int16_t type = ModelType(f);
    Vec4(w, m.sphereCentre, m.sphereRadius);
    Vec4(w, m.boxMin, 0.0f);
    Vec4(w, m.boxMax, 0.0f);

    w.u32(static_cast<uint32_t>(m.spheres.size()));
    for (const ColSphereDesc& s : m.spheres) {
        Vec4(w, s.centre, s.radius);
        w.u8(s.surface);
        w.u8(s.piece);
        w.zeros(2);
    }
    w.u32(static_cast<uint32_t>(m.lines.size()));
    for (const ColLineDesc& l : m.lines) {
        Vec4(w, l.start, 0.0f);
        Vec4(w, l.end, 0.0f);
    }
    w.u32(static_cast<uint32_t>(m.boxes.size()));
    for (const ColBoxDesc& b : m.boxes) {
        Vec4(w, b.min, 0.0f);
        Vec4(w, b.max, 0.0f);
        w.u8(b.surface);
        w.u8(b.piece);
        w.zeros(2);
    }
    w.s32(static_cast<int32_t>(m.vertices.size()));
    if (version <= 0) {
        for (const auto& v : m.vertices) Vec4(w, v.data(), 0.0f);
    } else {
        for (const auto& v : m.vertices) {
            for (float c : v) w.u16(static_cast<uint16_t>(CompressColCoordinate(c)));
        }
        w.zeros((4 - (m.vertices.size() * 6) % 4) % 4);
    }
    w.u32(static_cast<uint32_t>(m.triangles.size()));
    for (const ColTriangleDesc& t : m.triangles) Triangle(w, t, version, type);

    if (m.tree) {
        w.u32(kColTreeTag);
        Vec4(w, m.tree->min, 0.0f);
        Vec4(w, m.tree->max, 0.0f);
        w.s32(m.tree->numNodes);
        w.append(m.tree->nodes);
    }
    if (!m.links.empty()) {
        w.u32(kColLinksTag);
        w.u16(m.linkId);
        w.zeros(2);
        for (const auto& l : m.links) {
            for (uint32_t v : l) w.u32(v);
        }
    }
    return true;
}

bool ColFileBuilder::Add(const ColModelDesc& m, const ColEntryFormat& f) {
    ByteWriter entry;
    switch (f.tag) {
        case ColTag::Coll:
            break;
        case ColTag::Col2:
            entry.u32(static_cast<uint32_t>(f.version));
            break;
        case ColTag::Col3:
            entry.u16(static_cast<uint16_t>(f.version));
            entry.u16(static_cast<uint16_t>(f.modelType));
            break;
    }
    if (m.name.empty()) {
        entry.zeros(kColNameChars);
        entry.s32(m.modelIndex);
    } else {
        entry.fixed(m.name, kColNameBlock);
    }
    if (!WriteColModelBody(entry, m, f)) return false;
    static const char* const kTags[] = {kColTagColl, kColTagCol2, kColTagCol3};
    m_file.bytes(kTags[static_cast<int>(f.tag)], 4);
    m_file.u32(static_cast<uint32_t>(entry.size()));
    m_file.append(entry.data());
    return true;
}

void ColFileBuilder::Path(const std::vector<uint8_t>& body) {
    m_file.text(kColTagPath);
    m_file.u32(static_cast<uint32_t>(body.size()));
    m_file.append(body);
}

}  // namespace formats
