#include "writers/formats/TownModels.h"

#include <algorithm>
#include <cmath>

#include "formats/CharacterImage.h"
#include "formats/SurfaceTables.h"
#include "writers/formats/HallPhotoProps.h"
#include "writers/formats/HumanoidFigure.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/TownMesh.h"
#include "writers/formats/TownPropRigs.h"
#include "writers/formats/TownTags.h"
#include "writers/formats/TownTextures.h"

namespace formats {

const char* const kTownProps[] = {"town_lamp",    "town_tree",    "town_bench",    "town_fence", "town_bin",
                                  "town_hydrant", "town_bollard", "town_signpost", "town_planter", kTownLetterbox,
                                  "town_tonic",   kTownDoor,      kTownGate,       kTownLocker,  kTownCrate,
                                  kTownNoticeBoard, kTownFortuneMachine, kTownGlobe, "town_beam",
                                  kTownTV,        kTownTagLocation,
                                  kTownHookPost,  kTownHookSign,
                                  kTownGarage,    kTownGarageDoor, kTownStriker,
                                  kTownSaveBook,
                                  kTownCabinet,   kTownDartboard,  kTownGoal,    kTownKickBall,
                                  "town_errand_tonic"};
const int kTownPropCount = static_cast<int>(sizeof kTownProps / sizeof kTownProps[0]);
const char* const kTownFurniture[] = {"town_table", "town_chair", "town_shelf", "town_counter",
                                      kTownTVSet};
const int kTownFurnitureCount = static_cast<int>(sizeof kTownFurniture / sizeof kTownFurniture[0]);

namespace {

// Surface kinds of the collision models.
constexpr uint8_t kTarmac = kSurface_TARMAC;
constexpr uint8_t kPavement = kSurface_PAVEMENT;
constexpr uint8_t kGrass = kSurface_GRASS;
constexpr uint8_t kConcrete = 4;
constexpr uint8_t kWood = 16;
// The rooms' boarded floors.
constexpr uint8_t kBoards = kSurface_WOOD_SOLID;
constexpr uint8_t kLampPost = 21;
constexpr uint8_t kGarbageCan = 22;

void FitBounds(ColModelDesc& c, const Vec3& lo, const Vec3& hi) {
    float r = 0.0f;
    for (size_t k = 0; k < 3; ++k) {
        c.boxMin[k] = lo[k];
        c.boxMax[k] = hi[k];
        c.sphereCentre[k] = 0.5f * (lo[k] + hi[k]);
        r += 0.25f * (hi[k] - lo[k]) * (hi[k] - lo[k]);
    }
    c.sphereRadius = std::sqrt(r);
}

// Collision of boxes given as corner pairs.
ColModelDesc Boxes(const std::string& name, const std::vector<std::pair<Vec3, Vec3>>& boxes, uint8_t surface) {
    ColModelDesc c;
    c.name = name;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& [a, b] : boxes) {
        ColBoxDesc box;
        for (size_t k = 0; k < 3; ++k) {
            box.min[k] = a[k];
            box.max[k] = b[k];
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], b[k]);
        }
        box.surface = surface;
        c.boxes.push_back(box);
    }
    FitBounds(c, lo, hi);
    return c;
}

TownModel Finish(const std::string& name, const TownMesh& mesh, ColModelDesc collision) {
    TownModel m;
    m.name = name;
    m.clump = mesh.Clump(name);
    m.collision = std::move(collision);
    m.collision.name = name;
    m.triangles = mesh.Triangles();
    return m;
}

// A rigged prop: `fixed` drawn by its root, `moving` by the joint its
// animations move.
TownModel Rigged(const std::string& name, const TownMesh& fixed, const TownMesh& moving, ColModelDesc collision) {
    TownModel m;
    m.name = name;
    m.clump = TownPropRigClump(*FindTownPropRig(name), fixed, moving);
    m.collision = std::move(collision);
    m.collision.name = name;
    m.triangles = fixed.Triangles() + moving.Triangles();
    return m;
}

// ---- Ground tiles --------------------------------------------------------

enum class Ground { Road, Asphalt, Paving, Grass, Water };

Ground GroundAt(TownTileKind kind, float x, float y) {
    switch (kind) {
    case TownTileKind::Road:
        return std::fabs(x) < 5.0f ? Ground::Road : Ground::Paving;
    case TownTileKind::Crossing:
        return std::fabs(x) < 5.0f || std::fabs(y) < 5.0f ? Ground::Asphalt : Ground::Paving;
    case TownTileKind::Paving:
        return Ground::Paving;
    case TownTileKind::Grass:
        return Ground::Grass;
    case TownTileKind::Pond:
        return x * x + y * y < 8.5f * 8.5f ? Ground::Water : Ground::Grass;
    }
    return Ground::Grass;
}

// The collision surface of a ground: the pond's water is walked round on
// its grass.
uint8_t GroundSurface(Ground g) {
    switch (g) {
    case Ground::Road:
    case Ground::Asphalt:
        return kTarmac;
    case Ground::Paving:
        return kPavement;
    case Ground::Grass:
    case Ground::Water:
        return kGrass;
    }
    return kTarmac;
}

float GroundHeight(Ground g) {
    switch (g) {
    case Ground::Road:
    case Ground::Asphalt:
        return 0.0f;
    case Ground::Paving:
        return 0.15f;
    case Ground::Grass:
        return 0.1f;
    case Ground::Water:
        return -0.4f;
    }
    return 0.0f;
}

TownModel Tile(TownTileKind kind) {
    TownMesh mesh;
    const int road = mesh.Material("town_road"), asphalt = mesh.Material("town_asphalt");
    const int paving = mesh.Material("town_paving"), grass = mesh.Material("town_grass");
    const int kerb = mesh.Material("town_kerb"), water = mesh.Material("town_water");
    const int n = kind == TownTileKind::Pond ? 20 : 10;
    const float cell = kTownTile / static_cast<float>(n), half = 0.5f * kTownTile;
    auto at = [&](int i, int j) {
        return GroundAt(kind, -half + (static_cast<float>(i) + 0.5f) * cell, -half + (static_cast<float>(j) + 0.5f) * cell);
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x0 = -half + static_cast<float>(i) * cell, x1 = x0 + cell;
            const float y0 = -half + static_cast<float>(j) * cell, y1 = y0 + cell;
            const Ground g = at(i, j);
            const float z = GroundHeight(g);
            int material = paving;
            float u0 = x0 / 2.5f, u1 = x1 / 2.5f, v0 = y0 / 2.5f, v1 = y1 / 2.5f;
            switch (g) {
            case Ground::Road:
                // One picture spans the road's width and ten metres of it.
                material = road;
                u0 = (x0 + 5.0f) / 10.0f, u1 = (x1 + 5.0f) / 10.0f, v0 = y0 / 10.0f, v1 = y1 / 10.0f;
                break;
            case Ground::Asphalt:
                material = asphalt;
                u0 = x0 / 6.0f, u1 = x1 / 6.0f, v0 = y0 / 6.0f, v1 = y1 / 6.0f;
                break;
            case Ground::Grass:
                material = grass;
                u0 = x0 / 4.0f, u1 = x1 / 4.0f, v0 = y0 / 4.0f, v1 = y1 / 4.0f;
                break;
            case Ground::Water:
                material = water;
                u0 = x0 / 5.0f, u1 = x1 / 5.0f, v0 = y0 / 5.0f, v1 = y1 / 5.0f;
                break;
            case Ground::Paving:
                break;
            }
            mesh.Quad(material, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {u0, v0, u1, v0, u1, v1, u0, v1});
            // A step down to a lower neighbour: a kerb face or a bank.
            const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
            for (int s = 0; s < 4; ++s) {
                const int ni = i + di[s], nj = j + dj[s];
                if (ni < 0 || nj < 0 || ni >= n || nj >= n) continue;
                const float nz = GroundHeight(at(ni, nj));
                if (nz >= z) continue;
                const int side = g == Ground::Paving ? kerb : grass;
                Vec3 a{}, b{};
                if (s == 0) a = {x1, y0, 0}, b = {x1, y1, 0};
                if (s == 1) a = {x0, y1, 0}, b = {x0, y0, 0};
                if (s == 2) a = {x1, y1, 0}, b = {x0, y1, 0};
                if (s == 3) a = {x0, y0, 0}, b = {x1, y0, 0};
                mesh.Face(side, {a[0], a[1], nz}, {b[0], b[1], nz}, {b[0], b[1], z}, {a[0], a[1], z}, cell / 2.5f,
                          0.1f);
            }
        }
    }
    // The ground's surface by its cells, so that footsteps on the pavement
    // beside a road sound as the pavement; the road's cells are 2.5 metres
    // wide to follow its edge, the plain tiles' 5.
    const bool mixed = kind == TownTileKind::Road || kind == TownTileKind::Crossing;
    const int cells = mixed ? 10 : 5;
    const float side = kTownTile / static_cast<float>(cells);
    ColModelDesc ground = GroundPatch(TownTileModel(kind), cells, side, false);
    for (size_t t = 0; t < ground.triangles.size(); ++t) {
        const int c = static_cast<int>(t / 2);
        const float cx = -half + (static_cast<float>(c % cells) + 0.5f) * side;
        const float cy = -half + (static_cast<float>(c / cells) + 0.5f) * side;
        ground.triangles[t].surface = GroundSurface(GroundAt(kind, cx, cy));
    }
    AddColTree(ground, 4);
    return Finish(TownTileModel(kind), mesh, ground);
}

// ---- Buildings -----------------------------------------------------------

// One side of a building: from `origin` along `along` for `length`, its
// outward normal `out`.
struct Side {
    Vec3 origin, along, out;
    float length;
    Vec3 At(float s, float z, float o) const {
        return {origin[0] + along[0] * s + out[0] * o, origin[1] + along[1] * s + out[1] * o, z};
    }
};

// A strip standing out of a side, its front and top only: a window sill.
// Placed entities cost heap memory with their geometry, so small details
// are kept to a few faces.
void SideStrip(TownMesh& mesh, int material, const Side& w, float s0, float s1, float z0, float z1, float o) {
    const Vec3 a0 = w.At(s0, z1, 0), b0 = w.At(s1, z1, 0), a1 = w.At(s0, z0, o), b1 = w.At(s1, z0, o);
    mesh.Face(material, a1, b1, {b1[0], b1[1], z1}, {a1[0], a1[1], z1}, s1 - s0, z1 - z0);
    mesh.Face(material, {a1[0], a1[1], z1}, {b1[0], b1[1], z1}, b0, a0, s1 - s0, o);
}

// A small box standing out of a side: a ledge, a cornice.
void SideBox(TownMesh& mesh, int material, const Side& w, float s0, float s1, float z0, float z1, float o) {
    const Vec3 a0 = w.At(s0, z0, 0), b0 = w.At(s1, z0, 0), a1 = w.At(s0, z0, o), b1 = w.At(s1, z0, o);
    const float m = 1.0f;
    mesh.Face(material, a1, b1, {b1[0], b1[1], z1}, {a1[0], a1[1], z1}, (s1 - s0) / m, (z1 - z0) / m);  // front
    mesh.Face(material, {a1[0], a1[1], z1}, {b1[0], b1[1], z1}, {b0[0], b0[1], z1}, {a0[0], a0[1], z1},
              (s1 - s0) / m, o / m);  // top
    mesh.Face(material, a0, a1, {a1[0], a1[1], z1}, {a0[0], a0[1], z1}, o / m, (z1 - z0) / m);  // near end
    mesh.Face(material, b1, b0, {b0[0], b0[1], z1}, {b1[0], b1[1], z1}, o / m, (z1 - z0) / m);  // far end
    mesh.Face(material, b0, b1, a1, a0, (s1 - s0) / m, o / m);                                  // underside
}

TownModel Building(const TownBuildingPlan& b) {
    TownMesh mesh;
    const std::string style = TownWallStyle(b.style);
    const int wall = mesh.Material("town_wall_" + style + (b.shutters ? "_b" : ""));
    const int shop = b.shop ? mesh.Material(TownShopTexture(b.style, b.trade, b.keeper)) : wall;
    const int door = mesh.Material("town_door"), trim = mesh.Material("town_trim");
    const int roofFlat = mesh.Material("town_roof_flat"), roofTile = mesh.Material("town_roof_tile");
    const float x0 = -0.5f * b.width, x1 = 0.5f * b.width, y0 = -0.5f * b.depth, y1 = 0.5f * b.depth;
    const float top = kTownStorey * static_cast<float>(b.storeys);
    const Side sides[4] = {
        {{x0, y0, 0}, {1, 0, 0}, {0, -1, 0}, b.width},
        {{x1, y0, 0}, {0, 1, 0}, {1, 0, 0}, b.depth},
        {{x1, y1, 0}, {-1, 0, 0}, {0, 1, 0}, b.width},
        {{x0, y1, 0}, {0, -1, 0}, {-1, 0, 0}, b.depth},
    };
    for (int s = 0; s < 4; ++s) {
        const Side& w = sides[s];
        const int bays = std::max(1, static_cast<int>(std::lround(w.length / 3.2f)));
        const float bay = w.length / static_cast<float>(bays);
        for (int f = 0; f < b.storeys; ++f) {
            const float z0 = kTownStorey * static_cast<float>(f), z1 = z0 + kTownStorey;
            for (int i = 0; i < bays; ++i) {
                const float s0 = bay * static_cast<float>(i), s1 = s0 + bay;
                int material = wall;
                const bool front = s == b.front && f == 0;
                if (front && i == bays / 2) material = door;
                else if (front && b.shop) material = shop;
                mesh.Face(material, w.At(s0, z0, 0), w.At(s1, z0, 0), w.At(s1, z1, 0), w.At(s0, z1, 0), 1.0f, 1.0f);
                // A sill under every upper window.
                if (material == wall && f > 0) {
                    const float c = 0.5f * (s0 + s1);
                    SideStrip(mesh, trim, w, c - 0.3f * bay, c + 0.3f * bay, z0 + 0.42f, z0 + 0.56f, 0.14f);
                }
            }
            // A string course between storeys.
            if (f > 0) SideBox(mesh, trim, w, 0.0f, w.length, z0 - 0.1f, z0 + 0.08f, 0.08f);
        }
        // The cornice, and for a flat roof the parapet above it.
        SideBox(mesh, trim, w, -0.3f, w.length + 0.3f, top - 0.35f, top, 0.3f);
        if (!b.gable) {
            mesh.Face(wall, w.At(0, top, 0), w.At(w.length, top, 0), w.At(w.length, top + 0.9f, 0),
                      w.At(0, top + 0.9f, 0), w.length / 6.0f, 0.2f);
            SideBox(mesh, trim, w, 0.0f, w.length, top + 0.9f, top + 1.05f, 0.1f);
            // The parapet's inner face.
            mesh.Face(trim, w.At(w.length, top, -0.25f), w.At(0, top, -0.25f), w.At(0, top + 0.9f, -0.25f),
                      w.At(w.length, top + 0.9f, -0.25f), w.length, 0.9f);
        }
    }
    if (!b.gable) {
        mesh.Face(roofFlat, {x0, y0, top + 0.05f}, {x1, y0, top + 0.05f}, {x1, y1, top + 0.05f}, {x0, y1, top + 0.05f},
                  b.width / 4.0f, b.depth / 4.0f);
        // A stair hut and a chimney stack on the roof.
        mesh.Box(trim, {x0 + 1.0f, y0 + 1.0f, top}, {x0 + 3.5f, y0 + 3.0f, top + 2.4f}, 2.0f, roofFlat);
        mesh.Box(wall, {x1 - 2.0f, y1 - 1.6f, top}, {x1 - 1.2f, y1 - 0.8f, top + 1.8f}, 3.0f, trim);
    } else {
        // Pitched along the longer side, eaves standing out 0.4.
        const bool alongX = b.width >= b.depth;
        const float rise = 0.45f * (alongX ? b.depth : b.width);
        const float e = 0.4f;
        if (alongX) {
            const Vec3 r0{x0 - e, 0.0f, top + rise}, r1{x1 + e, 0.0f, top + rise};
            mesh.Face(roofTile, {x0 - e, y0 - e, top - 0.2f}, {x1 + e, y0 - e, top - 0.2f}, r1, r0, b.width / 2.0f,
                      (0.5f * b.depth + e) / 1.5f);
            mesh.Face(roofTile, {x1 + e, y1 + e, top - 0.2f}, {x0 - e, y1 + e, top - 0.2f}, r0, r1, b.width / 2.0f,
                      (0.5f * b.depth + e) / 1.5f);
            mesh.Triangle(wall, {x1, y0, top}, {x1, y1, top}, {x1, 0.0f, top + rise}, {0, 1, 1, 1, 0.5f, 0});
            mesh.Triangle(wall, {x0, y1, top}, {x0, y0, top}, {x0, 0.0f, top + rise}, {0, 1, 1, 1, 0.5f, 0});
        } else {
            const Vec3 r0{0.0f, y0 - e, top + rise}, r1{0.0f, y1 + e, top + rise};
            mesh.Face(roofTile, {x1 + e, y0 - e, top - 0.2f}, {x1 + e, y1 + e, top - 0.2f}, r1, r0, b.depth / 2.0f,
                      (0.5f * b.width + e) / 1.5f);
            mesh.Face(roofTile, {x0 - e, y1 + e, top - 0.2f}, {x0 - e, y0 - e, top - 0.2f}, r0, r1, b.depth / 2.0f,
                      (0.5f * b.width + e) / 1.5f);
            mesh.Triangle(wall, {x0, y0, top}, {x1, y0, top}, {0.0f, y0, top + rise}, {0, 1, 1, 1, 0.5f, 0});
            mesh.Triangle(wall, {x1, y1, top}, {x0, y1, top}, {0.0f, y1, top + rise}, {0, 1, 1, 1, 0.5f, 0});
        }
    }
    // A step before the door.
    {
        const Side& w = sides[b.front];
        const int bays = std::max(1, static_cast<int>(std::lround(w.length / 3.2f)));
        const float bay = w.length / static_cast<float>(bays);
        const float c = bay * (static_cast<float>(bays / 2) + 0.5f);
        SideBox(mesh, trim, w, c - 0.8f, c + 0.8f, 0.0f, 0.2f, 0.6f);
    }
    ColModelDesc col = Boxes(b.name, {{{x0, y0, 0.0f}, {x1, y1, top + (b.gable ? 0.45f * std::min(b.width, b.depth) : 1.05f)}}},
                             kConcrete);
    return Finish(b.name, mesh, col);
}

// ---- Props, furniture, the room and the figure ---------------------------

// An interior seen from inside: boarded floor, papered walls with a
// skirting, a picture rail and a painting each, a door in one wall, rugs.
struct RoomShape {
    float halfX, halfY, height;
    int doorWall;  // 0 south, 1 east, 2 north, 3 west
    float railLow, railHigh;          // the picture rail
    float paintingLow, paintingHigh;  // the paintings under it
    std::vector<float> rugs;          // the rugs' centres along x, from -1 to 2 in y
};
// The Gullhouse's hall: 20 x 12 x 4.5, its door in the south wall, a rug
// under each of its three tables.
const RoomShape kGullhouseHall{10.0f, 6.0f, 4.5f, 0, 3.2f, 3.28f, 1.7f, 3.1f, {-6.0f, 0.0f, 6.0f}};
// The tailor's shop: 12 x 9 x 3.5, its door in the north wall onto the
// main street, one rug before the counter.
const RoomShape kTailorsRoom{6.0f, 4.5f, 3.5f, 2, 2.4f, 2.48f, 1.0f, 2.3f, {0.0f}};

TownModel Room(const std::string& name, const RoomShape& shape) {
    TownMesh mesh;
    const int floor = mesh.Material("town_floorboards"), paper = mesh.Material("town_wallpaper");
    const int ceiling = mesh.Material("town_ceiling"), door = mesh.Material("town_door");
    const int trim = mesh.Material("town_trim");
    const float x0 = -shape.halfX, x1 = shape.halfX, y0 = -shape.halfY, y1 = shape.halfY, h = shape.height;
    const int across = static_cast<int>((x1 - x0) / 2.0f), down = static_cast<int>(std::ceil((y1 - y0) / 2.0f));
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            const float a = x0 + 2.0f * static_cast<float>(i), c = y0 + 2.0f * static_cast<float>(j);
            const float c1 = std::min(c + 2.0f, y1), v = (c1 - c) / 2.0f;
            mesh.Face(floor, {a, c, 0}, {a + 2, c, 0}, {a + 2, c1, 0}, {a, c1, 0}, 1.0f, v);
            mesh.Face(ceiling, {a, c1, h}, {a + 2, c1, h}, {a + 2, c, h}, {a, c, h}, 1.0f, v);
        }
    // Walls face inward: corners counter-clockwise seen from inside.
    const Side walls[4] = {
        {{x1, y0, 0}, {-1, 0, 0}, {0, 1, 0}, x1 - x0},
        {{x1, y1, 0}, {0, -1, 0}, {-1, 0, 0}, y1 - y0},
        {{x0, y1, 0}, {1, 0, 0}, {0, -1, 0}, x1 - x0},
        {{x0, y0, 0}, {0, 1, 0}, {1, 0, 0}, y1 - y0},
    };
    for (int s = 0; s < 4; ++s) {
        const Side& w = walls[s];
        const int panels = static_cast<int>(std::ceil(w.length / 2.0f - 0.01f));
        for (int i = 0; i < panels; ++i) {
            const float s0 = 2.0f * static_cast<float>(i), s1 = std::min(s0 + 2.0f, w.length);
            const float u = (s1 - s0) / 2.0f;
            const bool isDoor = s == shape.doorWall && i == panels / 2;
            mesh.Face(isDoor ? door : paper, w.At(s0, 0, 0), w.At(s1, 0, 0), w.At(s1, isDoor ? 2.6f : h, 0),
                      w.At(s0, isDoor ? 2.6f : h, 0), u, isDoor ? 1.0f : 2.0f);
            if (isDoor) mesh.Face(paper, w.At(s0, 2.6f, 0), w.At(s1, 2.6f, 0), w.At(s1, h, 0), w.At(s0, h, 0), u, 1.0f);
        }
        SideBox(mesh, trim, w, 0.0f, w.length, 0.0f, 0.18f, 0.04f);  // skirting
        SideBox(mesh, trim, w, 0.0f, w.length, shape.railLow, shape.railHigh, 0.05f);  // the picture rail
        // A painting on each wall, away from the door, hung from the rail.
        const float at = s == shape.doorWall ? 0.25f * w.length : 0.5f * w.length;
        const int painting = mesh.Material("town_painting_" + std::to_string(s % kTownPaintings));
        const float p0 = shape.paintingLow, p1 = shape.paintingHigh;
        mesh.Face(painting, w.At(at - 0.7f, p0, 0.03f), w.At(at + 0.7f, p0, 0.03f), w.At(at + 0.7f, p1, 0.03f),
                  w.At(at - 0.7f, p1, 0.03f), 1.0f, 1.0f);
    }
    // The rugs, just above the boards.
    const int rug = mesh.Material("town_rug");
    for (const float cx : shape.rugs) {
        mesh.Face(rug, {cx - 2.0f, -1.0f, 0.01f}, {cx + 2.0f, -1.0f, 0.01f}, {cx + 2.0f, 2.0f, 0.01f},
                  {cx - 2.0f, 2.0f, 0.01f}, 1.0f, 1.0f);
    }
    ColModelDesc room = GroundPatch(name, 4, 5.0f, false);
    for (ColTriangleDesc& t : room.triangles) t.surface = kBoards;
    AddColTree(room, 4);
    for (const auto& [a, b] : std::vector<std::pair<Vec3, Vec3>>{{{x0 - 0.5f, y0, 0}, {x0, y1, h}},
                                                                  {{x1, y0, 0}, {x1 + 0.5f, y1, h}},
                                                                  {{x0, y1, 0}, {x1, y1 + 0.5f, h}},
                                                                  {{x0, y0 - 0.5f, 0}, {x1, y0, h}}}) {
        ColBoxDesc box;
        for (size_t k = 0; k < 3; ++k) box.min[k] = a[k], box.max[k] = b[k];
        box.surface = kConcrete;
        room.boxes.push_back(box);
    }
    FitBounds(room, {x0 - 0.5f, y0 - 0.5f, -0.5f}, {x1 + 0.5f, y1 + 0.5f, h});
    return Finish(name, mesh, room);
}

TownModel Prop(const std::string& name) {
    TownMesh mesh;
    if (name == "town_lamp") {
        const int metal = mesh.Material("town_metal"), glass = mesh.Material("town_lampglass");
        mesh.Prism(metal, 0, 0, 0.0f, 0.5f, 0.2f, 0.16f, 8);
        mesh.Prism(metal, 0, 0, 0.5f, 4.6f, 0.09f, 0.07f, 8);
        mesh.Prism(metal, 0, 0, 4.6f, 4.75f, 0.22f, 0.22f, 8);
        mesh.Prism(glass, 0, 0, 4.75f, 5.3f, 0.2f, 0.26f, 6);
        mesh.Prism(metal, 0, 0, 5.3f, 5.55f, 0.3f, 0.0f, 6);
        return Finish(name, mesh, Boxes(name, {{{-0.15f, -0.15f, 0}, {0.15f, 0.15f, 5.5f}}}, kLampPost));
    }
    if (name == "town_tree") {
        const int bark = mesh.Material("town_bark"), leaves = mesh.Material("town_leaves");
        mesh.Prism(bark, 0, 0, 0.0f, 3.2f, 0.28f, 0.18f, 7);
        mesh.Prism(bark, 0.3f, 0, 2.4f, 3.8f, 0.1f, 0.05f, 5);
        mesh.Ball(leaves, {0.0f, 0.0f, 5.0f}, {2.4f, 2.3f, 2.5f}, 7, 10);
        mesh.Ball(leaves, {0.8f, -0.5f, 6.6f}, {1.5f, 1.4f, 1.4f}, 5, 8);
        return Finish(name, mesh, Boxes(name, {{{-0.3f, -0.3f, 0}, {0.3f, 0.3f, 3.5f}}}, kWood));
    }
    if (name == "town_bench") {
        const int wood = mesh.Material("town_wood"), metal = mesh.Material("town_metal");
        for (int i = 0; i < 3; ++i) {
            const float y = -0.25f + 0.17f * static_cast<float>(i);
            mesh.Box(wood, {-0.9f, y, 0.42f}, {0.9f, y + 0.13f, 0.47f}, 1.0f, -1, true);
        }
        for (int i = 0; i < 2; ++i) {
            const float z = 0.62f + 0.2f * static_cast<float>(i);
            mesh.Box(wood, {-0.9f, 0.26f, z}, {0.9f, 0.31f, z + 0.13f}, 1.0f, -1, true);
        }
        for (float x : {-0.8f, 0.75f}) {
            mesh.Box(metal, {x, -0.25f, 0.0f}, {x + 0.05f, -0.2f, 0.42f}, 1.0f);
            mesh.Box(metal, {x, 0.25f, 0.0f}, {x + 0.05f, 0.3f, 0.95f}, 1.0f);
        }
        return Finish(name, mesh, Boxes(name, {{{-0.9f, -0.3f, 0}, {0.9f, 0.32f, 0.95f}}}, kWood));
    }
    if (name == "town_fence") {
        const int wood = mesh.Material("town_wood");
        for (float x : {-1.25f, 0.0f}) mesh.Box(wood, {x, -0.06f, 0.0f}, {x + 0.12f, 0.06f, 1.1f}, 1.0f);
        for (float z : {0.35f, 0.85f}) mesh.Box(wood, {-1.25f, -0.03f, z}, {1.25f, 0.03f, z + 0.12f}, 1.0f, -1, true);
        for (int i = 0; i < 8; ++i) {
            const float x = -1.15f + 0.3f * static_cast<float>(i);
            mesh.Box(wood, {x, 0.03f, 0.1f}, {x + 0.1f, 0.06f, 1.0f}, 1.0f);
        }
        return Finish(name, mesh, Boxes(name, {{{-1.25f, -0.06f, 0}, {1.25f, 0.06f, 1.1f}}}, kWood));
    }
    if (name == "town_bin") {
        const int metal = mesh.Material("town_metal");
        mesh.Prism(metal, 0, 0, 0.0f, 0.85f, 0.26f, 0.3f, 10);
        mesh.Prism(metal, 0, 0, 0.85f, 0.95f, 0.32f, 0.0f, 10);
        return Finish(name, mesh, Boxes(name, {{{-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0.95f}}}, kGarbageCan));
    }
    if (name == "town_hydrant") {
        const int red = mesh.Material("town_red");
        mesh.Prism(red, 0, 0, 0.0f, 0.12f, 0.2f, 0.2f, 8);
        mesh.Prism(red, 0, 0, 0.12f, 0.7f, 0.13f, 0.12f, 8);
        mesh.Prism(red, 0, 0, 0.7f, 0.85f, 0.15f, 0.0f, 8);
        mesh.Box(red, {-0.25f, -0.05f, 0.42f}, {0.25f, 0.05f, 0.52f}, 1.0f, -1, true);
        return Finish(name, mesh, Boxes(name, {{{-0.2f, -0.2f, 0}, {0.2f, 0.2f, 0.85f}}}, kLampPost));
    }
    if (name == "town_bollard") {
        const int metal = mesh.Material("town_metal");
        mesh.Prism(metal, 0, 0, 0.0f, 0.9f, 0.11f, 0.1f, 8);
        mesh.Prism(metal, 0, 0, 0.9f, 1.0f, 0.12f, 0.0f, 8);
        return Finish(name, mesh, Boxes(name, {{{-0.11f, -0.11f, 0}, {0.11f, 0.11f, 1.0f}}}, kLampPost));
    }
    if (name == "town_signpost") {
        // A post with two plates across each other, each a band of the
        // street-name picture on both faces.
        const int metal = mesh.Material("town_metal"), plates = mesh.Material("town_plates");
        mesh.Prism(metal, 0, 0, 0.0f, 2.9f, 0.05f, 0.045f, 6);
        mesh.Prism(metal, 0, 0, 2.9f, 2.98f, 0.07f, 0.0f, 6);
        for (int p = 0; p < 2; ++p) {
            const float z0 = 2.2f + 0.32f * static_cast<float>(p), z1 = z0 + 0.26f;
            const float v0 = static_cast<float>(2 * p) / kTownStreetNames, v1 = v0 + 1.0f / kTownStreetNames;
            const float w0 = v1, w1 = w0 + 1.0f / kTownStreetNames;
            if (p == 0) {  // along x, facing -y and +y
                mesh.Quad(plates, {-0.05f, -0.03f, z0}, {1.1f, -0.03f, z0}, {1.1f, -0.03f, z1}, {-0.05f, -0.03f, z1},
                          {0, v1, 1, v1, 1, v0, 0, v0});
                mesh.Quad(plates, {1.1f, 0.03f, z0}, {-0.05f, 0.03f, z0}, {-0.05f, 0.03f, z1}, {1.1f, 0.03f, z1},
                          {0, w1, 1, w1, 1, w0, 0, w0});
                mesh.Box(metal, {1.1f, -0.03f, z0}, {1.13f, 0.03f, z1}, 1.0f);
            } else {  // along y, facing +x and -x
                mesh.Quad(plates, {0.03f, -0.05f, z0}, {0.03f, 1.1f, z0}, {0.03f, 1.1f, z1}, {0.03f, -0.05f, z1},
                          {0, v1, 1, v1, 1, v0, 0, v0});
                mesh.Quad(plates, {-0.03f, 1.1f, z0}, {-0.03f, -0.05f, z0}, {-0.03f, -0.05f, z1}, {-0.03f, 1.1f, z1},
                          {0, w1, 1, w1, 1, w0, 0, w0});
                mesh.Box(metal, {-0.03f, 1.1f, z0}, {0.03f, 1.13f, z1}, 1.0f);
            }
        }
        return Finish(name, mesh, Boxes(name, {{{-0.06f, -0.06f, 0}, {0.06f, 0.06f, 2.98f}}}, kLampPost));
    }
    if (name == "town_planter") {
        const int wood = mesh.Material("town_wood"), leaves = mesh.Material("town_leaves");
        mesh.Box(wood, {-0.6f, -0.4f, 0.0f}, {0.6f, 0.4f, 0.55f}, 0.6f);
        mesh.Ball(leaves, {0.0f, 0.0f, 0.65f}, {0.55f, 0.36f, 0.3f}, 3, 8);
        return Finish(name, mesh, Boxes(name, {{{-0.6f, -0.4f, 0}, {0.6f, 0.4f, 0.8f}}}, kWood));
    }
    if (name == kTownLetterbox) {
        const int red = mesh.Material("town_red");
        mesh.Box(red, {-0.3f, -0.25f, 0.0f}, {0.3f, 0.25f, 1.3f}, 1.0f);
        mesh.Prism(red, 0, 0, 1.3f, 1.5f, 0.36f, 0.0f, 8);
        // The slot's flap, drawn by its rig's joint at the slot's top edge.
        TownMesh flap;
        flap.Box(flap.Material("town_metal"), {-0.2f, -0.02f, -0.06f}, {0.2f, 0.0f, 0.0f}, 1.0f);
        return Rigged(name, mesh, flap, Boxes(name, {{{-0.3f, -0.25f, 0}, {0.3f, 0.25f, 1.5f}}}, kLampPost));
    }
    if (name == "town_beam") {
        // A balance plank laid along x on three low blocks by the pond. It
        // has no collision: the player is held on it by the beam's own
        // probe, and it stands in nobody's way.
        const int wood = mesh.Material("town_wood");
        mesh.Box(wood, {-4.2f, -0.1f, 0.07f}, {4.2f, 0.1f, 0.13f}, 1.0f, -1, true);
        for (float x : {-3.9f, 0.0f, 3.9f}) mesh.Box(wood, {x - 0.15f, -0.14f, 0.0f}, {x + 0.15f, 0.14f, 0.07f}, 1.0f);
        ColModelDesc none;
        FitBounds(none, {-4.2f, -0.14f, 0.0f}, {4.2f, 0.14f, 0.13f});
        return Finish(name, mesh, none);
    }
    // The props that triggers place. A door and a gate hang on their
    // origin, the hinge, and reach along +x: a push swings them about it.
    // Each of them is rigged: its leaf (or the locker's door, or the
    // crate's body) drawn by the joint its animations move.
    if (name == kTownDoor) {
        const int door = mesh.Material("town_door"), trim = mesh.Material("town_trim");
        mesh.Box(door, {0.0f, -0.05f, 0.0f}, {1.3f, 0.05f, 2.5f}, 1.0f, trim);
        mesh.Box(mesh.Material("town_metal"), {1.1f, 0.05f, 1.0f}, {1.2f, 0.1f, 1.06f}, 1.0f);
        return Rigged(name, TownMesh(), mesh, Boxes(name, {{{0.0f, -0.05f, 0}, {1.3f, 0.05f, 2.5f}}}, kWood));
    }
    if (name == kTownGate) {
        const int wood = mesh.Material("town_wood");
        mesh.Box(wood, {0.0f, -0.04f, 0.15f}, {2.5f, 0.04f, 0.25f}, 1.0f);
        mesh.Box(wood, {0.0f, -0.04f, 0.85f}, {2.5f, 0.04f, 0.95f}, 1.0f);
        for (int i = 0; i < 6; ++i) {
            const float x = 0.05f + 0.46f * static_cast<float>(i);
            mesh.Box(wood, {x, -0.03f, 0.0f}, {x + 0.1f, 0.03f, 1.1f}, 1.0f);
        }
        return Rigged(name, TownMesh(), mesh, Boxes(name, {{{0.0f, -0.04f, 0}, {2.5f, 0.04f, 1.1f}}}, kWood));
    }
    if (name == kTownLocker) {
        // Its door faces -x, where the user stands (the hall's lockers stand
        // against its east wall), and hangs on the front's left edge as he
        // sees it (the rig's hinge): drawn in the hinge's space, reaching
        // along -y. Behind it the dark inside.
        const int metal = mesh.Material("town_metal"), trim = mesh.Material("town_trim");
        mesh.Box(metal, {-0.2f, -0.25f, 0.0f}, {0.25f, 0.25f, 1.8f}, 1.0f, trim);
        mesh.Quad(metal, {-0.21f, 0.22f, 0.05f}, {-0.21f, -0.22f, 0.05f}, {-0.21f, -0.22f, 1.75f}, {-0.21f, 0.22f, 1.75f},
                  {0, 1, 1, 1, 1, 0, 0, 0}, 0.3f);
        TownMesh door;
        const int doorMetal = door.Material("town_metal"), doorTrim = door.Material("town_trim");
        door.Box(doorMetal, {-0.05f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.8f}, 1.0f, doorTrim);
        door.Box(doorTrim, {-0.07f, -0.45f, 1.3f}, {-0.05f, -0.05f, 1.5f}, 1.0f);
        return Rigged(name, mesh, door, Boxes(name, {{{-0.25f, -0.25f, 0}, {0.25f, 0.25f, 1.8f}}}, kLampPost));
    }
    if (name == kTownCrate) {
        const int wood = mesh.Material("town_wood"), trim = mesh.Material("town_trim");
        mesh.Box(wood, {-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 0.8f}, 1.0f, trim);
        return Rigged(name, TownMesh(), mesh, Boxes(name, {{{-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0.8f}}}, kWood));
    }
    if (name == "town_tonic" || name == "town_errand_tonic") {
        // A small bottle with a red stopper: the square's pickup, and the
        // errand's bottle, which looks the same but is an errand's item.
        const int glass = mesh.Material("town_lampglass"), red = mesh.Material("town_red");
        mesh.Prism(glass, 0, 0, 0.0f, 0.22f, 0.07f, 0.07f, 8);
        mesh.Prism(glass, 0, 0, 0.22f, 0.3f, 0.07f, 0.03f, 8);
        mesh.Prism(red, 0, 0, 0.3f, 0.36f, 0.035f, 0.035f, 6);
        return Finish(name, mesh, Boxes(name, {{{-0.07f, -0.07f, 0}, {0.07f, 0.07f, 0.36f}}}, kLampPost));
    }
    if (name == "town_table") {
        const int wood = mesh.Material("town_wood");
        mesh.Box(wood, {-0.8f, -0.5f, 0.72f}, {0.8f, 0.5f, 0.78f}, 1.0f, -1, true);
        for (float x : {-0.75f, 0.68f})
            for (float y : {-0.45f, 0.38f}) mesh.Box(wood, {x, y, 0.0f}, {x + 0.07f, y + 0.07f, 0.72f}, 1.0f);
        return Finish(name, mesh, Boxes(name, {{{-0.8f, -0.5f, 0}, {0.8f, 0.5f, 0.78f}}}, kWood));
    }
    if (name == "town_chair") {
        const int wood = mesh.Material("town_wood");
        mesh.Box(wood, {-0.22f, -0.22f, 0.43f}, {0.22f, 0.22f, 0.47f}, 1.0f, -1, true);
        mesh.Box(wood, {-0.22f, 0.18f, 0.47f}, {0.22f, 0.22f, 0.95f}, 1.0f);
        for (float x : {-0.22f, 0.17f})
            for (float y : {-0.22f, 0.17f}) mesh.Box(wood, {x, y, 0.0f}, {x + 0.05f, y + 0.05f, 0.43f}, 1.0f);
        return Finish(name, mesh, Boxes(name, {{{-0.22f, -0.22f, 0}, {0.22f, 0.22f, 0.95f}}}, kWood));
    }
    if (name == "town_shelf") {
        const int wood = mesh.Material("town_wood"), red = mesh.Material("town_red");
        mesh.Box(wood, {-1.0f, -0.2f, 0.0f}, {-0.95f, 0.2f, 2.0f}, 1.0f);
        mesh.Box(wood, {0.95f, -0.2f, 0.0f}, {1.0f, 0.2f, 2.0f}, 1.0f);
        for (int i = 0; i < 5; ++i) {
            const float z = 0.05f + 0.48f * static_cast<float>(i);
            mesh.Box(wood, {-0.95f, -0.2f, z}, {0.95f, 0.2f, z + 0.03f}, 1.0f, -1, true);
            if (i < 4) {
                for (int k = 0; k < 6; ++k) {
                    const float x = -0.85f + 0.28f * static_cast<float>(k);
                    mesh.Box(k % 2 == 0 ? red : wood, {x, -0.15f, z + 0.03f}, {x + 0.2f, 0.12f, z + 0.3f}, 1.0f);
                }
            }
        }
        return Finish(name, mesh, Boxes(name, {{{-1.0f, -0.2f, 0}, {1.0f, 0.2f, 2.0f}}}, kWood));
    }
    if (name == "town_counter") {
        const int wood = mesh.Material("town_wood"), trim = mesh.Material("town_trim");
        mesh.Box(wood, {-2.0f, -0.4f, 0.0f}, {2.0f, 0.4f, 1.0f}, 1.0f, trim);
        return Finish(name, mesh, Boxes(name, {{{-2.0f, -0.4f, 0}, {2.0f, 0.4f, 1.0f}}}, kWood));
    }
    // The hall's readable props, each facing +x.
    if (name == kTownNoticeBoard) {
        // A cork board on two legs, its face towards +x.
        const int wood = mesh.Material("town_wood"), trim = mesh.Material("town_trim");
        const int paper = mesh.Material("town_wallpaper");
        mesh.Box(trim, {-0.04f, -0.65f, 0.0f}, {0.04f, -0.57f, 1.95f}, 1.0f);
        mesh.Box(trim, {-0.04f, 0.57f, 0.0f}, {0.04f, 0.65f, 1.95f}, 1.0f);
        mesh.Box(wood, {-0.03f, -0.6f, 1.0f}, {0.03f, 0.6f, 1.9f}, 1.0f, trim);
        // Notes pinned on its face.
        for (int i = 0; i < 3; ++i) {
            const float y = -0.45f + 0.32f * static_cast<float>(i), z = 1.25f + 0.18f * static_cast<float>(i % 2);
            mesh.Quad(paper, {0.032f, y, z}, {0.032f, y + 0.24f, z}, {0.032f, y + 0.24f, z + 0.3f},
                      {0.032f, y, z + 0.3f}, {0, 1, 1, 1, 1, 0, 0, 0});
        }
        return Finish(name, mesh, Boxes(name, {{{-0.05f, -0.65f, 0}, {0.05f, 0.65f, 1.95f}}}, kWood));
    }
    if (name == kTownFortuneMachine) {
        // A red cabinet with a glass case on top and a card slot in front.
        const int red = mesh.Material("town_red"), glass = mesh.Material("town_lampglass");
        const int metal = mesh.Material("town_metal"), trim = mesh.Material("town_trim");
        mesh.Box(red, {-0.35f, -0.35f, 0.0f}, {0.35f, 0.35f, 1.1f}, 1.0f, trim);
        mesh.Box(glass, {-0.3f, -0.3f, 1.1f}, {0.3f, 0.3f, 1.75f}, 1.0f, red);
        mesh.Box(metal, {0.35f, -0.12f, 0.8f}, {0.37f, 0.12f, 0.86f}, 1.0f);
        return Finish(name, mesh, Boxes(name, {{{-0.35f, -0.35f, 0}, {0.35f, 0.35f, 1.8f}}}, kWood));
    }
    if (name == kTownGlobe) {
        // A globe on a wooden stand.
        const int wood = mesh.Material("town_wood"), sea = mesh.Material("town_water");
        mesh.Prism(wood, 0.0f, 0.0f, 0.0f, 0.05f, 0.3f, 0.3f, 8);
        mesh.Prism(wood, 0.0f, 0.0f, 0.05f, 0.8f, 0.04f, 0.04f, 6);
        mesh.Ball(sea, {0.0f, 0.0f, 1.05f}, {0.3f, 0.3f, 0.3f}, 6, 10);
        return Finish(name, mesh, Boxes(name, {{{-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.35f}}}, kWood));
    }
    if (name == kTownTV || name == kTownTVSet) {
        // A boxy set with a dark screen on its +y face, on two short feet.
        const int trim = mesh.Material("town_trim"), screen = mesh.Material("town_asphalt");
        mesh.Box(trim, {-0.5f, -0.3f, 0.04f}, {0.5f, 0.3f, 0.94f}, 1.0f);
        mesh.Quad(screen, {0.45f, 0.302f, 0.07f}, {-0.45f, 0.302f, 0.07f}, {-0.45f, 0.302f, 0.91f},
                  {0.45f, 0.302f, 0.91f}, {0, 1, 1, 1, 1, 0, 0, 0});
        for (float x : {-0.4f, 0.4f}) mesh.Box(trim, {x - 0.05f, -0.2f, 0.0f}, {x + 0.05f, 0.2f, 0.04f}, 1.0f);
        return Finish(name, mesh, Boxes(name, {{{-0.5f, -0.3f, 0}, {0.5f, 0.3f, 0.94f}}}, kWood));
    }
    if (name == kTownTagLocation) {
        // A proxy: its wall draws the body, and the tagging the tag on its
        // socket. The mesh is only a sliver against the wall, and it has
        // no collision.
        const int trim = mesh.Material("town_trim");
        mesh.Box(trim, {-0.05f, -0.01f, -0.05f}, {0.05f, 0.01f, 0.05f}, 1.0f);
        ColModelDesc none;
        FitBounds(none, {-0.7f, -0.05f, -0.35f}, {0.7f, 0.05f, 0.35f});
        return Finish(name, mesh, none);
    }
    if (name == kTownHookPost) {
        // A post with an arm along +x; the hook is under the arm's end.
        const int metal = mesh.Material("town_metal");
        mesh.Prism(metal, 0, 0, 0.0f, 2.5f, 0.05f, 0.045f, 6);
        mesh.Box(metal, {-0.04f, -0.03f, 2.3f}, {0.75f, 0.03f, 2.36f}, 1.0f);
        mesh.Box(metal, {0.58f, -0.01f, 2.22f}, {0.6f, 0.01f, 2.3f}, 1.0f);
        return Finish(name, mesh, Boxes(name, {{{-0.06f, -0.06f, 0}, {0.06f, 0.06f, 2.5f}}}, kLampPost));
    }
    if (name == kTownHookSign) {
        // A red board on two short chains, hanging below its hook; it is
        // only ever carried, so it has no collision of its own.
        const int red = mesh.Material("town_red"), metal = mesh.Material("town_metal");
        mesh.Box(red, {-0.3f, -0.02f, 0.0f}, {0.3f, 0.02f, 0.42f}, 1.0f);
        for (float x : {-0.22f, 0.22f}) mesh.Box(metal, {x - 0.01f, -0.01f, 0.42f}, {x + 0.01f, 0.01f, 0.5f}, 1.0f);
        mesh.Box(metal, {-0.23f, -0.01f, 0.5f}, {0.23f, 0.01f, 0.52f}, 1.0f);
        ColModelDesc none;
        FitBounds(none, {-0.3f, -0.02f, 0.0f}, {0.3f, 0.02f, 0.52f});
        return Finish(name, mesh, none);
    }
    if (IsHallPhotoProp(name)) {
        // A board 0.6 m square on end, its picture on both faces (-y and +y)
        // within a dark edge, centred on its placement.
        const int picture = mesh.Material(name), edge = mesh.Material("town_metal");
        mesh.Face(picture, {-0.3f, -0.03f, -0.3f}, {0.3f, -0.03f, -0.3f}, {0.3f, -0.03f, 0.3f}, {-0.3f, -0.03f, 0.3f},
                  1.0f, 1.0f);
        mesh.Face(picture, {0.3f, 0.03f, -0.3f}, {-0.3f, 0.03f, -0.3f}, {-0.3f, 0.03f, 0.3f}, {0.3f, 0.03f, 0.3f},
                  1.0f, 1.0f);
        mesh.Box(edge, {-0.33f, -0.025f, -0.33f}, {0.33f, 0.025f, 0.33f}, 1.0f, -1, true);
        return Finish(name, mesh, Boxes(name, {{{-0.33f, -0.03f, -0.33f}, {0.33f, 0.03f, 0.33f}}}, kLampPost));
    }
    if (name == kTownGarage) {
        // Stone walls and a flat roof round a room 6.5 deep and 4 wide,
        // open at +x below a lintel; thin boxes, so that the walls show
        // from inside as well.
        const int wall = mesh.Material("town_paving"), roof = mesh.Material("town_roof_flat");
        const std::vector<std::pair<Vec3, Vec3>> walls = {{{-3.45f, -2.2f, 0.0f}, {-3.25f, 2.2f, 3.0f}},
                                                          {{-3.45f, -2.2f, 0.0f}, {3.25f, -2.0f, 3.0f}},
                                                          {{-3.45f, 2.0f, 0.0f}, {3.25f, 2.2f, 3.0f}},
                                                          {{3.05f, -2.0f, 2.7f}, {3.25f, 2.0f, 3.0f}}};
        for (const auto& [lo, hi] : walls) mesh.Box(wall, lo, hi, 2.0f);
        mesh.Box(roof, {-3.55f, -2.3f, 3.0f}, {3.35f, 2.3f, 3.15f}, 2.0f, roof, true);
        std::vector<std::pair<Vec3, Vec3>> boxes = walls;
        boxes.push_back({{-3.55f, -2.3f, 3.0f}, {3.35f, 2.3f, 3.15f}});
        return Finish(name, mesh, Boxes(name, boxes, kConcrete));
    }
    if (name == kTownGarageDoor) {
        // The leaf hangs from its hinge (the origin) along the top of the
        // opening, filling it; ribbed across like a shutter.
        const int metal = mesh.Material("town_metal"), trim = mesh.Material("town_trim");
        mesh.Box(metal, {-0.05f, -1.98f, -2.68f}, {0.05f, 1.98f, 0.0f}, 1.0f, trim);
        for (int i = 1; i < 6; ++i) {
            const float z = -2.68f + 0.45f * static_cast<float>(i);
            mesh.Box(trim, {0.05f, -1.9f, z - 0.03f}, {0.08f, 1.9f, z + 0.03f}, 1.0f);
        }
        return Rigged(name, TownMesh(), mesh, Boxes(name, {{{-0.05f, -1.98f, -2.68f}, {0.05f, 1.98f, 0.0f}}}, kLampPost));
    }
    if (name == kTownStriker) {
        // A red pole on a wooden base with the pad the hammer falls on, a
        // white rail for the puck up its front and the bell at the top.
        const int wood = mesh.Material("town_wood"), red = mesh.Material("town_red");
        const int metal = mesh.Material("town_metal"), trim = mesh.Material("town_trim");
        mesh.Box(wood, {-0.6f, -0.6f, 0.0f}, {0.6f, 0.6f, 0.25f}, 1.0f);
        mesh.Box(metal, {0.15f, -0.2f, 0.25f}, {0.5f, 0.2f, 0.35f}, 1.0f);
        mesh.Box(red, {-0.12f, -0.12f, 0.25f}, {0.12f, 0.12f, 4.0f}, 1.0f);
        mesh.Box(trim, {0.12f, -0.04f, 0.35f}, {0.16f, 0.04f, 3.8f}, 1.0f);
        mesh.Prism(metal, 0, 0, 4.0f, 4.05f, 0.04f, 0.04f, 6);
        mesh.Prism(metal, 0, 0, 4.05f, 4.35f, 0.28f, 0.08f, 10);
        return Finish(name, mesh, Boxes(name, {{{-0.6f, -0.6f, 0}, {0.6f, 0.6f, 0.35f}},
                                               {{-0.12f, -0.12f, 0.35f}, {0.16f, 0.12f, 4.35f}}},
                                        kWood));
    }
    if (name == kTownSaveBook) {
        // A reading stand on a square foot, its top sloping down towards
        // the reader, and on it a red book lying open.
        const int wood = mesh.Material("town_wood"), red = mesh.Material("town_red");
        const int paper = mesh.Material("town_wallpaper"), trim = mesh.Material("town_trim");
        mesh.Box(wood, {-0.25f, -0.25f, 0.0f}, {0.25f, 0.25f, 0.06f}, 1.0f);
        mesh.Box(wood, {-0.05f, -0.05f, 0.06f}, {0.05f, 0.05f, 1.0f}, 1.0f);
        mesh.Box(trim, {-0.22f, -0.3f, 1.0f}, {0.22f, 0.3f, 1.04f}, 1.0f);
        mesh.Box(red, {-0.17f, -0.24f, 1.04f}, {0.17f, 0.24f, 1.07f}, 1.0f);
        // The two open pages, each a little raised towards the spine.
        mesh.Quad(paper, {-0.15f, -0.22f, 1.071f}, {0.15f, -0.22f, 1.071f}, {0.15f, -0.01f, 1.09f},
                  {-0.15f, -0.01f, 1.09f}, {0, 1, 1, 1, 1, 0, 0, 0});
        mesh.Quad(paper, {-0.15f, 0.01f, 1.09f}, {0.15f, 0.01f, 1.09f}, {0.15f, 0.22f, 1.071f},
                  {-0.15f, 0.22f, 1.071f}, {0, 1, 1, 1, 1, 0, 0, 0});
        return Finish(name, mesh, Boxes(name, {{{-0.25f, -0.3f, 0}, {0.25f, 0.3f, 1.1f}}}, kWood));
    }
    if (name == kTownCabinet) {
        // A red cabinet: its lower body, the control panel standing out
        // before the screen, the screen in the upper body and the lit sign
        // over it.
        const int red = mesh.Material("town_red"), metal = mesh.Material("town_metal");
        const int screen = mesh.Material("town_cabscreen"), sign = mesh.Material("town_lampglass");
        mesh.Box(red, {0.02f, -0.36f, 0.0f}, {0.7f, 0.36f, 0.9f}, 1.0f);
        mesh.Box(metal, {0.45f, -0.34f, 0.9f}, {0.88f, 0.34f, 1.0f}, 1.0f);
        mesh.Box(metal, {0.8f, -0.05f, 1.0f}, {0.84f, -0.01f, 1.08f}, 1.0f);  // the stick
        mesh.Box(red, {0.02f, -0.36f, 0.9f}, {0.5f, 0.36f, 1.7f}, 1.0f);
        mesh.Face(screen, {0.501f, -0.28f, 1.1f}, {0.501f, 0.28f, 1.1f}, {0.501f, 0.28f, 1.62f}, {0.501f, -0.28f, 1.62f},
                  1.0f, 1.0f);
        mesh.Box(sign, {0.02f, -0.36f, 1.7f}, {0.62f, 0.36f, 1.92f}, 1.0f, red);
        return Finish(name, mesh, Boxes(name, {{{0.02f, -0.36f, 0}, {0.88f, 0.36f, 1.92f}}}, kWood));
    }
    if (name == kTownDartboard) {
        // A round board on a square backing, its painted face (the darts
        // game's sectors and rings) a fan of triangles facing +x, edged
        // round in black.
        const int face = mesh.Material("town_dartboard"), wood = mesh.Material("town_wood");
        const int edge = mesh.Material("town_metal");
        mesh.Box(wood, {0.0f, -0.27f, -0.27f}, {0.03f, 0.27f, 0.27f}, 1.0f);
        constexpr float kR = kTownDartboardUnits / 688.2592f, kFront = 0.07f;
        constexpr int kSides = 32;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 2.0f * 3.14159265f * static_cast<float>(i) / kSides;
            const float a1 = 2.0f * 3.14159265f * static_cast<float>(i + 1) / kSides;
            const float y0 = std::cos(a0), z0 = std::sin(a0), y1 = std::cos(a1), z1 = std::sin(a1);
            // The picture's x runs with the viewer's right (+y) and its y down.
            mesh.Triangle(face, {kFront, 0.0f, 0.0f}, {kFront, kR * y0, kR * z0}, {kFront, kR * y1, kR * z1},
                          {0.5f, 0.5f, 0.5f + 0.5f * y0, 0.5f - 0.5f * z0, 0.5f + 0.5f * y1, 0.5f - 0.5f * z1});
            mesh.Quad(edge, {0.03f, kR * y0, kR * z0}, {0.03f, kR * y1, kR * z1}, {kFront, kR * y1, kR * z1},
                      {kFront, kR * y0, kR * z0}, {0, 1, 1, 1, 1, 0, 0, 0});
        }
        return Finish(name, mesh, Boxes(name, {{{0.0f, -0.27f, -0.27f}, {kFront, 0.27f, 0.27f}}}, kWood));
    }
    if (name == kTownGoal) {
        // White posts and crossbar, the frame running back along the grass
        // and the net's strands sloping from the bar down to the back bar.
        const int white = mesh.Material("town_trim");
        constexpr float kHalf = 2.5f, kHigh = 2.2f, kBack = -1.4f, kBar = 0.06f;
        for (float y : {-kHalf, kHalf}) {
            mesh.Box(white, {-kBar, y - kBar, 0.0f}, {kBar, y + kBar, kHigh + kBar}, 1.0f);
            mesh.Box(white, {kBack, y - 0.03f, 0.0f}, {0.0f, y + 0.03f, 0.05f}, 1.0f);
        }
        mesh.Box(white, {-kBar, -kHalf - kBar, kHigh - kBar}, {kBar, kHalf + kBar, kHigh + kBar}, 1.0f);
        mesh.Box(white, {kBack - 0.03f, -kHalf, 0.0f}, {kBack + 0.03f, kHalf, 0.05f}, 1.0f);
        auto strand = [&](const Vec3& a, const Vec3& b, const Vec3& across) {
            const Vec3 a1{a[0] + across[0], a[1] + across[1], a[2] + across[2]};
            const Vec3 b1{b[0] + across[0], b[1] + across[1], b[2] + across[2]};
            mesh.Quad(white, a, a1, b1, b, {0, 1, 1, 1, 1, 0, 0, 0}, 0.9f);
            mesh.Quad(white, b, b1, a1, a, {0, 1, 1, 1, 1, 0, 0, 0}, 0.9f);
        };
        for (int i = 0; i <= 20; ++i) {  // down the slope
            const float y = -kHalf + 2.0f * kHalf * static_cast<float>(i) / 20.0f;
            strand({0.0f, y, kHigh}, {kBack, y, 0.0f}, {0.0f, 0.02f, 0.0f});
        }
        for (int i = 1; i < 9; ++i) {  // along the goal
            const float t = static_cast<float>(i) / 9.0f;
            strand({kBack * t, -kHalf, kHigh * (1.0f - t)}, {kBack * t, kHalf, kHigh * (1.0f - t)},
                   {0.0f, 0.0f, 0.02f});
        }
        for (float y : {-kHalf, kHalf})  // the sides
            for (int i = 1; i < 6; ++i) {
                const float t = static_cast<float>(i) / 6.0f;
                strand({kBack * t, y, 0.0f}, {kBack * t, y, kHigh * (1.0f - t)}, {0.02f, 0.0f, 0.0f});
            }
        return Finish(name, mesh, Boxes(name, {{{-kBar, -kHalf - kBar, 0}, {kBar, -kHalf + kBar, kHigh + kBar}},
                                               {{-kBar, kHalf - kBar, 0}, {kBar, kHalf + kBar, kHigh + kBar}},
                                               {{-kBar, -kHalf, kHigh - kBar}, {kBar, kHalf, kHigh + kBar}}},
                                        kLampPost));
    }
    if (name == kTownKickBall) {
        const int leather = mesh.Material("town_football");
        mesh.Ball(leather, {0.0f, 0.0f, 0.11f}, {0.11f, 0.11f, 0.11f}, 6, 8);
        return Finish(name, mesh, Boxes(name, {{{-0.11f, -0.11f, 0}, {0.11f, 0.11f, 0.22f}}}, kWood));
    }
    if (name == kTownRoom) return Room(name, kGullhouseHall);
    if (name == kTownShopRoom) return Room(name, kTailorsRoom);
    // Anything else: a plain post, so a typo shows rather than vanishes.
    mesh.Box(mesh.Material("town_metal"), {-0.2f, -0.2f, 0.0f}, {0.2f, 0.2f, 2.0f}, 1.0f);
    return Finish(name, mesh, Boxes(name, {{{-0.2f, -0.2f, 0}, {0.2f, 0.2f, 2.0f}}}, kLampPost));
}

// The skinned figure: the humanoid's body of boxes, bound to the humanoid's
// skeleton, which hangs on a frame below the root so that the entity's
// matrix places it.
TownModel Folk() {
    TownModel m;
    m.name = kTownFolk;
    m.clump = HumanoidFigureClump(kTownFolk, "town_red", "town_metal", "town_lampglass", &m.triangles);
    m.collision = Boxes(kTownFolk, {{{-0.3f, -0.2f, 0}, {0.3f, 0.2f, 1.8f}}}, kWood);
    return m;
}

}  // namespace

const char* TownTileModel(TownTileKind kind) {
    switch (kind) {
    case TownTileKind::Road: return "town_tile_road";
    case TownTileKind::Crossing: return "town_tile_cross";
    case TownTileKind::Paving: return "town_tile_pave";
    case TownTileKind::Grass: return "town_tile_grass";
    case TownTileKind::Pond: return "town_tile_pond";
    }
    return "town_tile_grass";
}

TownModel BuildTownTile(TownTileKind kind) { return Tile(kind); }
TownModel BuildTownBuilding(const TownBuildingPlan& plan) { return Building(plan); }
TownModel BuildTownProp(const std::string& name) { return name == kTownFolk ? Folk() : Prop(name); }

std::vector<TownPropSocket> TownPropSockets(const std::string& name) {
    if (name == kTownNoticeBoard) return {{"Front", {0.9f, 0.0f, 0.0f}}, {"Sign", {0.05f, 0.0f, 1.45f}}};
    if (name == kTownFortuneMachine) return {{"Front", {1.0f, 0.0f, 0.0f}}};
    if (name == kTownGlobe) return {{"Front", {0.9f, 0.0f, 0.0f}}};
    if (name == kTownSaveBook) return {{"Front", {0.8f, 0.0f, 0.0f}}};
    // The programme's frame is drawn a fixed step from this socket: it
    // lands just before the screen's middle.
    if (name == kTownTV) return {{"TagLocation", {0.025f, 0.125f, -0.33f}}};
    // The tag is drawn on the wall's face, the prop's own position.
    // The tagger stands on "Front", on the pavement before the wall.
    if (name == kTownTagLocation) return {{"TagLocation", {0.0f, 0.0f, 0.0f}}, {"Front", {0.0f, 0.8f, -1.2f}}};
    // The sign hangs from the hook under the arm's end by its top bar.
    if (name == kTownHookPost) return {{"SignHook", {0.59f, 0.0f, 2.22f}}};
    if (name == kTownHookSign) return {{"Hook", {0.0f, 0.0f, 0.52f}}};
    return {};
}

bool TownRoomFloorOf(const std::string& name, TownRoomFloor& floor) {
    const RoomShape* shape = name == kTownRoom ? &kGullhouseHall : name == kTownShopRoom ? &kTailorsRoom : nullptr;
    if (shape == nullptr) return false;
    floor = {shape->halfX, shape->halfY, shape->doorWall};
    return true;
}

std::vector<std::string> TownModelTextures(const TownModel& model) {
    std::vector<std::string> names;
    for (const ModelGeometry& g : model.clump.geometries)
        for (const ModelMaterial& m : g.materials)
            if (!m.texture.empty() && std::find(names.begin(), names.end(), m.texture) == names.end())
                names.push_back(m.texture);
    return names;
}

}  // namespace formats
