/*
 * Collects textured faces as unshared vertices, one group per material, and turns them into a
 * model with its lighting already in the vertex colours. Callers get a material index first, then
 * add shapes; boxes, prisms and balls break down into Quad and Triangle, which light the face and
 * pass its corners to Add, where the bounds grow too. Geometry then writes the groups out as
 * arrays and draw lists, and Clump wraps the result in a single frame. The noise and picture
 * functions at the end are independent of the mesh.
 */
#include "writers/formats/TownMesh.h"

#include <algorithm>
#include <cmath>

#include "formats/CharacterImage.h"
#include "writers/formats/SampleModels.h"

namespace formats {

namespace {

constexpr float kPi = 3.14159265f;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The light the world is prelit by: high in the south-east.
float Lighting(const Vec3& a, const Vec3& b, const Vec3& c) {
    // With a, b, c counter-clockwise as the viewer sees them, this normal points towards the
    // viewer, which is why callers' corner order decides the brightness.
    Vec3 n = Cross(Sub(b, a), Sub(c, a));
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face with no area has no direction; returning full light avoids dividing by zero.
    if (len < 1e-9f) return 1.0f;
    const Vec3 l{0.38f, -0.55f, 0.74f};
    const float d = (n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / len;
    // Faces turned from the light keep 0.6, so nothing goes black. A flat top gets 0.6 + 0.4 *
    // 0.74, about 0.9, and a wall facing south about 0.82.
    return 0.6f + 0.4f * std::max(0.0f, d);
}

// Rounds each component to 5, 6 and 5 bits. The clamp keeps an overbright value from spilling into
// the neighbouring component: 0.5 in all three gives 16, 32, 16, packed as 0x8410.
uint16_t Rgb565(float r, float g, float b) {
    auto q = [](float v, int bits) {
        const int max = (1 << bits) - 1;
        return static_cast<uint16_t>(std::clamp(static_cast<int>(std::lround(v * static_cast<float>(max))), 0, max));
    };
    return static_cast<uint16_t>((q(r, 5) << 11) | (q(g, 6) << 5) | q(b, 5));
}

// Unsigned arithmetic wraps, so the same cell and seed give the same value on any platform and the
// pictures come out alike in each build.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

}  // namespace

// m_textures and m_groups run in parallel and must grow together. Nothing is removed, so an index
// stays valid, but it belongs to this mesh alone and the face methods do not check it.
int TownMesh::Material(const std::string& texture) {
    for (size_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[i] == texture) return static_cast<int>(i);
    m_textures.push_back(texture);
    m_groups.emplace_back();
    return static_cast<int>(m_textures.size() - 1);
}

void TownMesh::Add(std::vector<Vertex>& out, const Vec3& p, float u, float v, float shade) {
    Vertex vx{};
    for (int k = 0; k < 3; ++k) {
        vx.p[k] = p[static_cast<size_t>(k)];
        m_min[static_cast<size_t>(k)] = std::min(m_min[static_cast<size_t>(k)], p[static_cast<size_t>(k)]);
        m_max[static_cast<size_t>(k)] = std::max(m_max[static_cast<size_t>(k)], p[static_cast<size_t>(k)]);
    }
    vx.uv[0] = u;
    vx.uv[1] = v;
    vx.day = Rgb565(shade, shade, shade);
    vx.night = Rgb565(0.2f * shade, 0.23f * shade, 0.32f * shade);
    out.push_back(vx);
}

// Light is taken from a, b and c in the caller's order, before the corners are reversed for
// output, so d should lie in their plane. The coordinates come in pairs for a, b, c, d and must be
// reversed along with the corners, hence 6 and 7 after 0 and 1.
void TownMesh::Quad(int material, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                    const std::array<float, 8>& uv, float shade) {
    const float s = shade * Lighting(a, b, c);
    std::vector<Vertex>& out = m_groups[static_cast<size_t>(material)].quads;
    // The rasterizer keeps the faces whose corners go clockwise on screen.
    Add(out, a, uv[0], uv[1], s);
    Add(out, d, uv[6], uv[7], s);
    Add(out, c, uv[4], uv[5], s);
    Add(out, b, uv[2], uv[3], s);
}

void TownMesh::Face(int material, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float uScale,
                    float vScale, float shade) {
    // a and b get v = vScale while c and d get 0, so v runs down from the d-c edge and pictures
    // stand upright on a wall given bottom edge first.
    Quad(material, a, b, c, d, {0.0f, vScale, uScale, vScale, uScale, 0.0f, 0.0f, 0.0f}, shade);
}

void TownMesh::Triangle(int material, const Vec3& a, const Vec3& b, const Vec3& c, const std::array<float, 6>& uv,
                        float shade) {
    const float s = shade * Lighting(a, b, c);
    std::vector<Vertex>& out = m_groups[static_cast<size_t>(material)].triangles;
    // Reversed to a, c, b for the same winding as the quads.
    Add(out, a, uv[0], uv[1], s);
    Add(out, c, uv[4], uv[5], s);
    Add(out, b, uv[2], uv[3], s);
}

void TownMesh::Box(int material, const Vec3& lo, const Vec3& hi, float m, int topMaterial, bool bottom) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    // Picture repeats along each side: a wall 4 wide at 2 metres per repeat gets 2. m must not be
    // zero, and lo must lie below hi on each axis or the faces turn inward.
    const float w = (x1 - x0) / m, d = (y1 - y0) / m, h = (z1 - z0) / m;
    Face(material, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, w, h);  // south
    Face(material, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, d, h);  // east
    Face(material, {x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, w, h);  // north
    Face(material, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, d, h);  // west
    Face(topMaterial >= 0 ? topMaterial : material, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, w, d);
    if (bottom) Face(material, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, w, d);
}

// Each side is one quad from the ring at z0 to the ring at z1, and the picture goes once round.
// The lower end gets no cap, so it should rest on something.
void TownMesh::Prism(int material, float cx, float cy, float z0, float z1, float r0, float r1, int sides) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0{cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), z0};
        const Vec3 p1{cx + r0 * std::cos(a1), cy + r0 * std::sin(a1), z0};
        const Vec3 q1{cx + r1 * std::cos(a1), cy + r1 * std::sin(a1), z1};
        const Vec3 q0{cx + r1 * std::cos(a0), cy + r1 * std::sin(a0), z1};
        Quad(material, p0, p1, q1, q0, {u0, 1.0f, u1, 1.0f, u1, 0.0f, u0, 0.0f});
        // The cap is a fan about the centre. With r1 at 0 the upper ring is a single point, as on
        // a lamp's pointed top, and a cap would have no area.
        if (r1 > 0.0f) Triangle(material, {cx, cy, z1}, q0, q1, {0.5f, 0.5f, u0, 0.0f, u1, 0.0f});
    }
}

void TownMesh::Ball(int material, const Vec3& c, const Vec3& r, int rings, int segments) {
    auto at = [&](int ring, int seg) -> Vec3 {
        // Ring 0 is the bottom pole and ring `rings` the top, so the quads touching a pole narrow
        // to a point there. Every quad has its own flat shade, and the picture repeats every two
        // quads.
        const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings) - 0.5f * kPi;
        const float th = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return {c[0] + r[0] * std::cos(phi) * std::cos(th), c[1] + r[1] * std::cos(phi) * std::sin(th),
                c[2] + r[2] * std::sin(phi)};
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const float u0 = static_cast<float>(j) * 0.5f, u1 = static_cast<float>(j + 1) * 0.5f;
            const float v0 = static_cast<float>(i) * 0.5f, v1 = static_cast<float>(i + 1) * 0.5f;
            Quad(material, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), {u0, v0, u1, v0, u1, v1, u0, v1});
        }
    }
}

size_t TownMesh::Triangles() const {
    size_t n = 0;
    // Four vertices make a quad of two triangles, hence half the vertex count: a box without its
    // bottom has 5 quads, 20 vertices and 10 triangles.
    for (const Group& g : m_groups) n += g.quads.size() / 2 + g.triangles.size() / 3;
    return n;
}

// Needs at least one face, since the bounds start out inverted. The mesh is left unchanged, so it
// can be called again after more faces are added.
ModelGeometry TownMesh::Geometry(const std::string& name) const {
    ChrLayout layout;
    ChrDisplayObject object;
    StartOneBoneGeometry(name, &layout, &object);
    ChrArray uv;
    uv.quantise = 0x40;
    uv.comps = 2;
    object.hasColor = true;
    object.colorFormat = 0x50;
    object.colorComps = 3;
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = (3u << 2) | (3u << 6) | (3u << 10);  // 16-bit indices: position, colour 0, coordinate 0
    // Goes in ahead of the material states, as it describes how the vertices in their draw lists
    // are laid out.
    object.states.push_back(desc);
    // Runs on across all the groups, because they share one set of arrays. Being 16 bits wide, it
    // limits a whole mesh to 65535 vertices.
    uint16_t index = 0;
    // The display object binds the next material of the list at each
    // material state, so each material used gets exactly one state, in
    // list order, and unused ones are left out of the list.
    ModelGeometry g;
    auto append = [&](std::vector<uint8_t>& list, uint8_t primitive, const std::vector<Vertex>& vertices) {
        // A material may have just quads or just triangles; the missing kind must not leave an
        // empty draw behind.
        if (vertices.empty()) return;
        std::vector<uint8_t> verts;
        for (const Vertex& v : vertices) {
            for (float p : v.p) AppendF32(object.position.data, p);
            AppendF32(uv.data, v.uv[0]);
            AppendF32(uv.data, v.uv[1]);
            // Day and night colours are stored as a pair for each vertex, so colorCount counts
            // pairs, not single colours.
            AppendU16(object.colorData, v.day);
            AppendU16(object.colorData, v.night);
            // The position, colour and coordinate arrays grow in step, so one number serves for
            // all three. The count and width of these values must match the descriptor's setting
            // above.
            for (int k = 0; k < 3; ++k) AppendU16(verts, index);
            ++index;
        }
        AppendDraw(list, primitive, static_cast<uint16_t>(vertices.size()), verts);
    };
    for (size_t m = 0; m < m_groups.size(); ++m) {
        if (m_groups[m].quads.empty() && m_groups[m].triangles.empty()) continue;
        ChrDisplayState state;
        state.type = 1;
        // The material's place in the written list, read before the push below adds it. If groups
        // 0 and 2 have faces and 1 has none, they get 0 and 1, not their group numbers.
        state.setting = static_cast<uint32_t>(g.materials.size());
        append(state.list, 0x80, m_groups[m].quads);
        append(state.list, 0x90, m_groups[m].triangles);
        object.states.push_back(state);
        g.materials.push_back({m_textures[m]});
    }
    object.position.count = index;
    object.colorCount = index;
    uv.count = index;
    // push_back stores a copy, so the coordinates, and likewise the object below, must be complete
    // with their counts by this point.
    object.texCoords.push_back(uv);
    ChrPalette palette;
    palette.objects.push_back(object);

    g.layout = WriteActorLayout(layout);
    g.palette = WriteGeoPalette(palette);
    float r = 0.0f;
    const Vec3 c{0.5f * (m_min[0] + m_max[0]), 0.5f * (m_min[1] + m_max[1]), 0.5f * (m_min[2] + m_max[2])};
    // Sums the squared half extents, so the sphere is centred on the box and reaches its corners.
    // A box of 2 x 4 x 4 gives sqrt(1 + 4 + 4) = 3, plus a margin of 0.01 against rounding.
    for (int k = 0; k < 3; ++k) r += (m_max[size_t(k)] - c[size_t(k)]) * (m_max[size_t(k)] - c[size_t(k)]);
    g.sphere = {c[0], c[1], c[2], std::sqrt(r) + 0.01f};
    return g;
}

ModelClump TownMesh::Clump(const std::string& name) const {
    ModelClump m;
    m.frames = {{name, -1}};
    m.geometries.push_back(Geometry(name));
    m.atomics = {{0, 0}};
    // The atomic carries its own copy of the sphere, so it can be set only once the geometry has
    // been built.
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

float TownNoise(int x, int y, int period, uint32_t seed) {
    // Value noise: a lattice of `period` cells across a picture of
    // kNoiseSide texels, blended smoothly, wrapping at the picture's edge.
    const float cell = static_cast<float>(kNoiseSide) / static_cast<float>(period);
    // Splits the texel into a lattice cell and a fraction within it: with period 8 a cell is 8
    // texels, so x = 12 falls halfway through cell 1. period must be above zero.
    const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    auto lattice = [&](int i, int j) {
        // Wrapping makes the right and lower edges blend into the first column and row: with
        // period 8, the neighbour of cell 7 is cell 0. Adding period before the second remainder
        // handles negative cells.
        const int pi = ((i % period) + period) % period, pj = ((j % period) + period) % period;
        return static_cast<float>(Hash(static_cast<uint32_t>(pi), static_cast<uint32_t>(pj), seed) & 0xFFFF) /
               65535.0f;
    };
    // This curve is flat at both ends, so no creases show along the lattice lines; a fraction of
    // 0.25 becomes about 0.16.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * sx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

TplPicture TownPicture(uint16_t size) {
    TplPicture p;
    p.width = p.height = size;
    // Starts opaque white. The size_t operand keeps the product from overflowing int for large
    // sizes.
    p.rgba.assign(size_t{size} * size, 0xFFFFFFFFu);
    p.wrapS = p.wrapT = 1;  // repeat
    return p;
}

uint32_t TownRgba(float r, float g, float b) {
    // Rounds and clamps to a byte before packing, so components outside 0 to 1 cannot disturb
    // their neighbours. Alpha is always full: (1, 0.5, 0) gives 0xFF8000FF.
    auto c = [](float v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255)); };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | 0xFFu;
}

}  // namespace formats
