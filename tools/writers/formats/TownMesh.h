#pragma once
// A builder of rigid, prelit world models: textured quads and triangles in
// model space (z up), grouped by material, written as one display object
// drawn by a one-bone actor. Each face carries a shade that darkens its
// day and night vertex colours, so that boxes read as solids without
// scene lights. Also the procedural pictures the town's dictionaries hold.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ModelImage.h"
#include "formats/TexDictionary.h"

namespace formats {

using Vec3 = std::array<float, 3>;

class TownMesh {
public:
    // The material of a texture, added on first use.
    int Material(const std::string& texture);
    // A quad whose corners a, b, c, d go counter-clockwise seen from the
    // side that faces the viewer, with their texture coordinates.
    void Quad(int material, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
              const std::array<float, 8>& uv, float shade = 1.0f);
    // The same, with coordinates spanning [0, uScale] x [0, vScale] from a.
    void Face(int material, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float uScale, float vScale,
              float shade = 1.0f);
    void Triangle(int material, const Vec3& a, const Vec3& b, const Vec3& c, const std::array<float, 6>& uv,
                  float shade = 1.0f);
    // A closed box (its bottom left out when open), sides textured by
    // metres per repeat; the top with its own material when given (>= 0).
    void Box(int material, const Vec3& min, const Vec3& max, float metresPerRepeat, int topMaterial = -1,
             bool bottom = false);
    // A prism of n sides about a vertical axis (a post, a trunk), capped.
    void Prism(int material, float cx, float cy, float z0, float z1, float r0, float r1, int sides);
    // A ball of rings x segments quads (a tree's crown).
    void Ball(int material, const Vec3& centre, const Vec3& radii, int rings, int segments);

    size_t Triangles() const;
    // Bounding box of every vertex so far.
    Vec3 Min() const { return m_min; }
    Vec3 Max() const { return m_max; }
    ModelGeometry Geometry(const std::string& name) const;
    // A one-frame clump holding the geometry.
    ModelClump Clump(const std::string& name) const;

private:
    struct Vertex {
        float p[3];
        float uv[2];
        uint16_t day, night;
    };
    struct Group {
        std::vector<Vertex> quads, triangles;
    };
    void Add(std::vector<Vertex>& out, const Vec3& p, float u, float v, float shade);
    std::vector<std::string> m_textures;
    std::vector<Group> m_groups;
    Vec3 m_min{1e9f, 1e9f, 1e9f}, m_max{-1e9f, -1e9f, -1e9f};
};

// Deterministic value noise in [0, 1] at texel (x, y) of a picture
// kNoiseSide texels wide, `period` lattice cells across (so it tiles).
constexpr int kNoiseSide = 64;
float TownNoise(int x, int y, int period, uint32_t seed);
// A picture of size x size texels that repeats in both directions.
TplPicture TownPicture(uint16_t size);
// 0xRRGGBBAA from components (clamped).
uint32_t TownRgba(float r, float g, float b);

}  // namespace formats
