/*
 * Converts collision models between a host description and the entries of a collision file.
 * ReadColFile walks the entries, takes version and type from the header and hands the body to
 * ReadColModelBody, whose steps share one reader and must run in stored order, each starting where
 * the last stopped. These steps return null on success or a reason, which ReadColFile reports with
 * the entry's number and offset. Writing goes from ColFileBuilder::Add to WriteColModelBody and
 * must keep to the layout the readers expect. AddColTree is an optional step before writing that
 * reorders the triangles and attaches a tree.
 */
#include "formats/ColModelFile.h"

#include <algorithm>
#include <cmath>

#include "base/ByteReader.h"

#include "formats/ColTreeFile.h"

namespace formats {

namespace {

// A Coll entry has no version field, so it counts as version 0 whatever the format says.
int32_t Version(const ColEntryFormat& f) { return f.tag == ColTag::Coll ? 0 : f.version; }
int16_t ModelType(const ColEntryFormat& f) { return f.tag == ColTag::Col3 ? f.modelType : kColTypeDefault; }

// The fourth float is the radius for spheres and zero padding elsewhere.
void Vec4(ByteWriter& w, const float v[3], float fourth) {
    w.f32(v[0]);
    w.f32(v[1]);
    w.f32(v[2]);
    w.f32(fourth);
}

// Record sizes are 8 bytes from version 3 up (12 for the wide type of version 3), 20 for versions
// 1 and 2, and 16 for version 0. ColTriangleRecordSize must agree with them.
void Triangle(ByteWriter& w, const ColTriangleDesc& t, int32_t version, int16_t type) {
    if (version >= 3) {
        w.u16(t.a);
        w.u16(t.b);
        w.u16(t.c);
        w.u8(t.surface);
        w.zeros(version == 3 && type == kColTypeWideTriangles ? 5 : 1);
        return;
    }
    w.u32(t.a);
    w.u32(t.b);
    w.u32(t.c);
    w.u8(t.surface);
    w.zeros(version >= 1 ? 7 : 3);
}


// Reading. Every count and size is checked against the body before the
// records it covers are read.

void ReadColVec(ByteReader& r, float out[3], float* fourth = nullptr) {
    out[0] = r.F32();
    out[1] = r.F32();
    out[2] = r.F32();
    // Read even when the caller does not want it, so that the reader ends up past all 16 bytes.
    const float w = r.F32();
    if (fourth != nullptr) *fourth = w;
}

// Looks at the next word without consuming it, so an absent optional chunk leaves the reader in
// place. Gives 0 when fewer than four bytes remain.
uint32_t PeekColWord(const ByteReader& r) { return r.Has(4) ? ByteReader::BE32(r.Data() + r.Tell()) : 0; }

// Count words: the low bits the game keeps, as a signed number.
int ColSmallCount(uint32_t word) { return static_cast<int8_t>(word & 0xFF); }
// Higher bits are dropped: 0x00018000 gives -32768, which the caller treats as no triangles.
int ColTriangleCount(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

size_t ColTriangleRecordSize(const ByteReader& r, int32_t version, int16_t type) {
    if (version >= 3) return version == 3 && type == kColTypeWideTriangles ? 12 : 8;
    if (version >= 1) return 20;
    // Version 0 files come in two widths; the first record's tail tells.
    if (r.Has(20)) {
        const uint8_t* p = r.Data() + r.Tell();
        // In the 16-byte width, byte 15 is padding after the surface byte at 12, and bytes 18 and
        // 19 are the low half of the next record's first index. A set byte 15 followed by 0xFFFF
        // there therefore marks the wide form.
        if (p[18] == 0xFF && p[19] == 0xFF && p[15] != 0) return 20;
    }
    return 16;
}

// A count of zero or less after narrowing means no spheres and is no error: a stored 200 becomes
// -56. At most 127 records can follow.
const char* ReadColSpheres(ByteReader& r, ColModelDesc& m) {
    const int n = ColSmallCount(r.U32());
    if (!r.Ok()) return "sphere count cut short";
    if (n <= 0) return nullptr;
    if (!r.Has(static_cast<size_t>(n) * 20)) return "spheres run past the entry";
    m.spheres.resize(static_cast<size_t>(n));
    for (ColSphereDesc& s : m.spheres) {
        ReadColVec(r, s.centre, &s.radius);
        s.surface = r.U8();
        s.piece = r.U8();
        r.Skip(2);
    }
    return nullptr;
}

// A line is two padded vectors, 32 bytes, with no surface or piece byte.
const char* ReadColLines(ByteReader& r, ColModelDesc& m) {
    const int n = ColSmallCount(r.U32());
    if (!r.Ok()) return "line count cut short";
    if (n <= 0) return nullptr;
    if (!r.Has(static_cast<size_t>(n) * 32)) return "lines run past the entry";
    m.lines.resize(static_cast<size_t>(n));
    for (ColLineDesc& l : m.lines) {
        ReadColVec(r, l.start);
        ReadColVec(r, l.end);
    }
    return nullptr;
}

const char* ReadColBoxes(ByteReader& r, ColModelDesc& m) {
    const int n = ColSmallCount(r.U32());
    if (!r.Ok()) return "box count cut short";
    if (n <= 0) return nullptr;
    // Two padded vectors of 16 bytes, then surface, piece and two bytes of padding.
    if (!r.Has(static_cast<size_t>(n) * 36)) return "boxes run past the entry";
    m.boxes.resize(static_cast<size_t>(n));
    for (ColBoxDesc& b : m.boxes) {
        ReadColVec(r, b.min);
        ReadColVec(r, b.max);
        b.surface = r.U8();
        b.piece = r.U8();
        r.Skip(2);
    }
    return nullptr;
}

const char* ReadColVertices(ByteReader& r, ColModelDesc& m, int32_t version) {
    const int32_t n = r.S32();
    if (!r.Ok()) return "vertex count cut short";
    if (n <= 0) return nullptr;
    const uint64_t each = version <= 0 ? 16 : 6;
    // Done in 64 bits because a count near 0x7FFFFFFF times 16 would wrap a 32-bit size and pass
    // the check below.
    uint64_t bytes = static_cast<uint64_t>(n) * each;
    // Packed vertices are filled up to a whole word: 3 of them take 18 bytes and 2 of padding.
    if (version > 0) bytes += (4 - bytes % 4) % 4;
    if (bytes > r.Remaining()) return "vertices run past the entry";
    m.vertices.resize(static_cast<size_t>(n));
    for (auto& v : m.vertices) {
        if (version <= 0) {
            ReadColVec(r, v.data());
        } else {
            // Fixed point in steps of 1/128, so a stored 192 reads as 1.5.
            for (float& c : v) c = static_cast<float>(r.S16()) / 128.0f;
        }
    }
    // Must equal the padding counted above, or the triangle count would be read from the wrong
    // place.
    if (version > 0) r.Skip((4 - (static_cast<size_t>(n) * 6) % 4) % 4);
    return nullptr;
}

const char* ReadColTriangles(ByteReader& r, ColModelDesc& m, int32_t version, int16_t type) {
    const int n = ColTriangleCount(r.U32());
    if (!r.Ok()) return "triangle count cut short";
    if (n <= 0) return nullptr;
    // Asked while the reader stands at the first record, because version 0 is told apart by
    // looking at its bytes.
    const size_t record = ColTriangleRecordSize(r, version, type);
    if (!r.Has(static_cast<size_t>(n) * record)) return "triangles run past the entry";
    // Indices name vertices of this model, and are kept in 16 bits.
    const size_t vertices = m.vertices.size();
    m.triangles.resize(static_cast<size_t>(n));
    for (ColTriangleDesc& t : m.triangles) {
        const size_t start = r.Tell();
        uint32_t corner[3];
        // The 8 and 12 byte records hold 16-bit indices, the 16 and 20 byte ones 32-bit indices.
        for (uint32_t& c : corner) c = record <= 12 ? r.U16() : r.U32();
        t.surface = r.U8();
        // Steps over the tail, whose length depends on the record size.
        r.Seek(start + record);
        for (uint32_t c : corner) {
            // Needs the vertices to be read first. With 3 vertices, 0 to 2 pass and 3 is refused;
            // the second test keeps the 16-bit casts below lossless.
            if (c >= vertices || c > 0xFFFF) return "a triangle names a vertex the model lacks";
        }
        t.a = static_cast<uint16_t>(corner[0]);
        t.b = static_cast<uint16_t>(corner[1]);
        t.c = static_cast<uint16_t>(corner[2]);
    }
    return nullptr;
}

const char* ReadColTree(ByteReader& r, ColModelDesc& m) {
    // The caller only peeked at the tag, so it is stepped over here.
    r.Skip(4);
    ColTreeDesc tree;
    ReadColVec(r, tree.min);
    ReadColVec(r, tree.max);
    tree.numNodes = r.S32();
    if (!r.Ok()) return "tree chunk cut short";
    if (m.triangles.empty()) return "a tree over no triangles";
    // Tested before the multiplication, since a negative count would turn into a huge size.
    if (tree.numNodes <= 0 || tree.numNodes > kColTreeMaxNodes) return "bad tree node count";
    const size_t bytes = static_cast<size_t>(tree.numNodes) * kColTreeNodeSize;
    if (!r.Has(bytes)) return "tree nodes run past the entry";
    // Nodes are kept as raw bytes, copied so that the model does not depend on the caller's
    // buffer.
    tree.nodes.assign(r.Data() + r.Tell(), r.Data() + r.Tell() + bytes);
    r.Skip(bytes);
    // Assigned last, so a refused tree never reaches the model.
    m.tree = std::move(tree);
    return nullptr;
}

const char* ReadColLinks(ByteReader& r, ColModelDesc& m) {
    r.Skip(4);
    const uint16_t id = r.U16();
    r.Skip(2);
    if (!r.Ok()) return "link chunk cut short";
    // The chunk stores no count: there is one record of three words per triangle, in triangle
    // order.
    const size_t n = m.triangles.size();
    if (!r.Has(n * 12)) return "link records run past the entry";
    m.hasLinks = true;
    m.linkId = id;
    m.links.resize(n);
    for (auto& record : m.links) {
        for (uint32_t& l : record) {
            l = r.U32();
            // Only a word with a zero upper half is checked as a triangle index. With 10
            // triangles, 9 passes and 10 is refused, while 0x00010000 is kept as it stands.
            if (l != kColNoLink && (l >> 16) == 0 && (l & 0xFFFF) >= n) return "a link names a triangle the model lacks";
        }
    }
    return nullptr;
}

}  // namespace

// Rounds toward zero to steps of 1/128: 1.5 gives 192, and 0.999 gives 127. Values out of range
// are clamped to the 16-bit limits.
int16_t CompressColCoordinate(float v) {
    const float scaled = std::trunc(v * 128.0f);
    // The comparison is negated because any comparison with NaN is false; a plain "<=" would let
    // NaN through to the cast.
    if (!(scaled > -32768.0f)) return -32768;  // NaN lands here too
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

bool ColModelFits(const ColModelDesc& m) {
    // The limits match what the readers keep of each count: a signed byte for spheres, lines and
    // boxes, signed 16 bits for triangles. The name must leave room for its terminator.
    if (m.name.size() >= kColNameChars || m.spheres.size() > 127 || m.lines.size() > 127 || m.boxes.size() > 127 ||
        m.triangles.size() > 32767 || m.vertices.size() > 0x7FFFFFFFu) {
        return false;
    }
    if (!m.links.empty() && m.links.size() != m.triangles.size()) return false;
    // The sign is tested before the cast to an unsigned size.
    if (m.tree && (m.tree->numNodes < 0 || m.tree->nodes.size() != static_cast<size_t>(m.tree->numNodes) * kColTreeNodeSize)) {
        return false;
    }
    return true;
}

// Sorts the triangles into the order the tree builder returns, carries their links along and
// replaces the model's tree. Links must be empty or hold one record per triangle, as they are
// indexed by triangle. The model is changed only after the last check, so a false return leaves it
// as it was.
bool AddColTree(ColModelDesc& m, int maxLeaf) {
    std::vector<ColTreeTriangle> triangles;
    for (const ColTriangleDesc& t : m.triangles) {
        ColTreeTriangle tri;
        const uint16_t corners[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            if (corners[k] >= m.vertices.size()) return false;
            for (size_t a = 0; a < 3; ++a) {
                // The tree is built over corners rounded as packed vertices store them, so it fits
                // the coordinates read back from such a file.
                tri.v[k][a] = CompressColCoordinate(m.vertices[corners[k]][a]) / 128.0f;
            }
        }
        triangles.push_back(tri);
    }
    ColTree tree;
    if (!BuildColTree(triangles, tree, maxLeaf) || tree.order.size() != m.triangles.size()) return false;
    std::vector<uint32_t> newIndex(m.triangles.size());
    // Inverts the order, which lists old indices by new position: {2, 0, 1} gives {1, 2, 0}, so
    // old triangle 0 is now at 1.
    for (size_t i = 0; i < tree.order.size(); ++i) newIndex[tree.order[i]] = static_cast<uint32_t>(i);
    std::vector<ColTriangleDesc> sorted;
    std::vector<std::array<uint32_t, 3>> links;
    for (uint32_t from : tree.order) {
        sorted.push_back(m.triangles[from]);
        if (m.links.empty()) continue;
        std::array<uint32_t, 3> l = m.links[from];
        for (uint32_t& v : l) {
            // Links to triangles of this model follow the new numbering; the no-link value and
            // words with upper bits set stay unchanged.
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
    // Checked before the first write, so a refused model adds nothing to the writer.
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
            // The cast keeps the bit pattern of negative values: -1.0 becomes -128, stored as
            // 0xFF80.
            for (float c : v) w.u16(static_cast<uint16_t>(CompressColCoordinate(c)));
        }
        // The same padding ReadColVertices skips.
        w.zeros((4 - (m.vertices.size() * 6) % 4) % 4);
    }
    w.u32(static_cast<uint32_t>(m.triangles.size()));
    for (const ColTriangleDesc& t : m.triangles) Triangle(w, t, version, type);

    // The tree goes before the links because the reader looks for them once each, in that order.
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
    // The entry is built apart from the file because its size is written ahead of it, and so that
    // a refused model leaves the file untouched.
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
    // A zero first byte tells the reader that there is no name and that the model index follows
    // the name field.
    if (m.name.empty()) {
        entry.zeros(kColNameChars);
        entry.s32(m.modelIndex);
    } else {
        entry.fixed(m.name, kColNameBlock);
    }
    if (!WriteColModelBody(entry, m, f)) return false;
    // Indexed by the tag's enumeration value, so the order here must follow ColTag.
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

// The body must hold at least 48 bytes, as no size is passed to check against.
void ReadColBounds(const uint8_t* body, ColModelDesc& m) {
    ByteReader r(body, 48);
    ReadColVec(r, m.sphereCentre, &m.sphereRadius);
    ReadColVec(r, m.boxMin);
    ReadColVec(r, m.boxMax);
}

const char* ReadColModelBody(const uint8_t* body, size_t size, int32_t version, int16_t type, ColModelDesc& m) {
    ByteReader r(body, size);
    if (!r.Has(48)) return "bounding record cut short";
    ReadColBounds(body, m);
    // ReadColBounds used a reader of its own, so this one still has to move past the record.
    r.Skip(48);
    const char* why = ReadColSpheres(r, m);
    if (why == nullptr) why = ReadColLines(r, m);
    if (why == nullptr) why = ReadColBoxes(r, m);
    if (why == nullptr) why = ReadColVertices(r, m, version);
    if (why == nullptr) why = ReadColTriangles(r, m, version, type);
    // Both trailing chunks are optional, and whatever follows them is ignored.
    if (why == nullptr && PeekColWord(r) == kColTreeTag) why = ReadColTree(r, m);
    if (why == nullptr && PeekColWord(r) == kColLinksTag) why = ReadColLinks(r, m);
    return why;
}

bool ReadColFile(const uint8_t* data, size_t size, std::vector<ColFileEntry>& out, ColFileError& err) {
    out.clear();
    size_t pos = 0;
    auto refuse = [&](size_t at, const char* why) {
        // Counts accepted models from 1, so path entries are not included. Models read before the
        // failure stay in the output.
        err.entry = out.size() + 1;
        err.offset = at;
        err.why = why;
        return false;
    };
    if (data == nullptr && size > 0) return refuse(0, "no data");
    // An entry needs its 8-byte head and at least one byte more; a shorter tail ends the file
    // without error. The subtraction cannot wrap, since each entry size is checked before pos
    // moves.
    while (size - pos >= 9) {
        const uint8_t* h = data + pos;
        const uint32_t entrySize = ByteReader::BE32(h + 4);
        const size_t left = size - pos - 8;
        auto is = [h](const char* tag) { return std::equal(h, h + 4, tag); };
        ColFileEntry e;
        e.offset = pos;
        if (is(kColTagPath)) {
            if (entrySize > left) return refuse(pos, "entry runs past the end of the file");
            pos += 8 + entrySize;
            continue;
        }
        if (is(kColTagColl)) {
            e.format.tag = ColTag::Coll;
        } else if (is(kColTagCol2)) {
            e.format.tag = ColTag::Col2;
        } else if (is(kColTagCol3)) {
            e.format.tag = ColTag::Col3;
        } else {
            // An unknown tag close enough to the end is taken as padding and ends the reading
            // successfully.
            if (left < kColSectorPadding) return true;
            return refuse(pos, "unknown entry tag");
        }
        if (entrySize > left) return refuse(pos, "entry runs past the end of the file");
        ByteReader r(h + 8, entrySize);
        e.format.version = 0;
        e.format.modelType = kColTypeDefault;
        if (e.format.tag == ColTag::Col2) e.format.version = r.S32();
        if (e.format.tag == ColTag::Col3) {
            e.format.version = r.S16();
            e.format.modelType = r.S16();
        }
        if (!r.Has(kColNameBlock)) return refuse(pos, "entry too small for its header");
        const uint8_t* block = h + 8 + r.Tell();
        if (block[0] != 0) {
            size_t n = 0;
            while (n < kColNameChars && block[n] != 0) ++n;
            // The terminator must lie within the name field, so a name has at most 19 characters.
            if (n == kColNameChars) return refuse(pos, "model name not terminated within 20 bytes");
            e.model.name.assign(reinterpret_cast<const char*>(block), n);
        } else {
            e.model.modelIndex = static_cast<int32_t>(ByteReader::BE32(block + kColNameChars));
        }
        r.Skip(kColNameBlock);
        const char* why = ReadColModelBody(r.Data() + r.Tell(), r.Remaining(), e.format.version, e.format.modelType, e.model);
        if (why != nullptr) return refuse(pos, why);
        out.push_back(std::move(e));
        // Moves by the stored size, not by what was parsed, so spare bytes in a body do not shift
        // the next entry.
        pos += 8 + entrySize;
    }
    return true;
}


}  // namespace formats
