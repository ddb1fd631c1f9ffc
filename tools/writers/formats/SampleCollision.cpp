#include "writers/formats/SampleCollision.h"

#include "writers/DiscBuilder.h"
#include "formats/ColModelFile.h"
#include "formats/ColStoreFiles.h"
#include "formats/SurfaceTables.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleMower.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleTown.h"

namespace formats {

namespace {

constexpr uint8_t kTarmac = kSurface_TARMAC;
constexpr uint8_t kPlastic = kSurface_PLASTIC;
constexpr uint8_t kLampPost = kSurface_LAMP_POST;
constexpr uint8_t kGarbageCan = kSurface_GARBAGE_CAN;
constexpr uint8_t kRubber = kSurface_RUBBER;
constexpr uint8_t kWood = kSurface_WOOD_SOLID;
constexpr uint8_t kCar = kSurface_CAR;

void Bounds(ColModelDesc& m, float radius, std::array<float, 3> min, std::array<float, 3> max) {
    for (int k = 0; k < 3; ++k) {
        m.boxMin[k] = min[static_cast<size_t>(k)];
        m.boxMax[k] = max[static_cast<size_t>(k)];
        m.sphereCentre[k] = 0.5f * (min[static_cast<size_t>(k)] + max[static_cast<size_t>(k)]);
    }
    m.sphereRadius = radius;
}

}  // namespace

ColModelDesc GroundPatch(const std::string& name, int n, float cell, bool walkable) {
    ColModelDesc m;
    m.name = name;
    const float half = 0.5f * static_cast<float>(n) * cell;
    Bounds(m, half * 1.5f, {-half, -half, -0.5f}, {half, half, 0.5f});
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            m.vertices.push_back({static_cast<float>(x) * cell - half, static_cast<float>(y) * cell - half, 0.0f});
        }
    }
    auto vertex = [n](int x, int y) { return static_cast<uint16_t>(y * (n + 1) + x); };
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Cell (x, y) holds triangles 2c (lower right) and 2c + 1 (upper left).
    auto tri = [n](int x, int y, int half) -> uint32_t {
        if (x < 0 || y < 0 || x >= n || y >= n) return kNone;
        return static_cast<uint32_t>(2 * (y * n + x) + half);
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (!walkable) {
                // Wound so that (c - a) x (b - a), the side bodies are kept
                // on, points up.
                m.triangles.push_back({vertex(x, y), vertex(x + 1, y + 1), vertex(x + 1, y), kTarmac});
                m.triangles.push_back({vertex(x, y), vertex(x, y + 1), vertex(x + 1, y + 1), kTarmac});
                continue;
            }
            // Edges: a-b, b-c, c-a.
            m.triangles.push_back({vertex(x, y), vertex(x + 1, y), vertex(x + 1, y + 1), kTarmac});
            m.links.push_back({tri(x, y - 1, 1), tri(x + 1, y, 1), tri(x, y, 1)});
            m.triangles.push_back({vertex(x, y), vertex(x + 1, y + 1), vertex(x, y + 1), kTarmac});
            m.links.push_back({tri(x, y, 0), tri(x, y + 1, 0), tri(x - 1, y, 0)});
        }
    }
    if (walkable) m.linkId = 1;
    return m;
}

std::vector<CachedFile> BuildSampleCollision() {
    ColFileBuilder file;

    ColModelDesc cone;
    cone.name = "trafficcone";
    Bounds(cone, 0.6f, {-0.3f, -0.3f, 0.0f}, {0.3f, 0.3f, 0.8f});
    cone.spheres = {{{0.0f, 0.0f, 0.2f}, 0.3f, kPlastic, 0}, {{0.0f, 0.0f, 0.55f}, 0.15f, kPlastic, 0}};
    file.Add(cone, {ColTag::Col3, 4, 1});

    ColModelDesc lamp;
    lamp.name = "street_lamp";
    Bounds(lamp, 3.2f, {-0.2f, -0.2f, 0.0f}, {0.2f, 0.2f, 6.0f});
    lamp.boxes = {{{-0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 6.0f}, kLampPost, 0}};
    file.Add(lamp, {ColTag::Col2, 1, 1});

    ColModelDesc can;
    can.name = "GarbCanA";
    Bounds(can, 0.9f, {-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 1.0f});
    can.vertices = {{-0.4f, -0.4f, 1.0f}, {0.4f, -0.4f, 1.0f}, {0.4f, 0.4f, 1.0f}, {-0.4f, 0.4f, 1.0f}};
    can.triangles = {{0, 1, 2, kGarbageCan}, {0, 2, 3, kGarbageCan}};
    file.Add(can, {ColTag::Coll, 0, 1});

    ColModelDesc ground = GroundPatch("hydro", 4, 2.0f, false);
    AddColTree(ground, 2);
    file.Add(ground, {ColTag::Col3, 4, 1});
    return {{kSampleCollisionFile, file.Build()}};
}

std::vector<uint8_t> BuildSampleMovablesCollision() {
    ColFileBuilder file;
    // Models named by index: the weapons' shapes sit on their origin, as
    // their pictures stand on it.
    auto byIndex = [](int32_t index) {
        ColModelDesc m;
        m.modelIndex = index;
        return m;
    };
    ColModelDesc ball = byIndex(kSampleBallIndex);
    Bounds(ball, 0.15f, {-0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 0.3f});
    ball.spheres = {{{0.0f, 0.0f, 0.15f}, 0.15f, kRubber, 0}};
    file.Add(ball);

    // The court's ball is swept as a sphere round its origin, so its shape
    // is centred there, not stood on it.
    ColModelDesc dodgeball = byIndex(kSampleDodgeballIndex);
    Bounds(dodgeball, 0.2f, {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f});
    dodgeball.spheres = {{{0.0f, 0.0f, 0.0f}, 0.2f, kRubber, 0}};
    file.Add(dodgeball);

    // The dart strikes with its point.
    ColModelDesc dart = byIndex(kSampleDartIndex);
    Bounds(dart, 0.2f, {-0.035f, -0.07f, -0.035f}, {0.035f, kSampleDartTip, 0.035f});
    dart.spheres = {{{0.0f, kSampleDartTip - 0.01f, 0.0f}, 0.01f, kWood, 0}};
    file.Add(dart);

    ColModelDesc firework = byIndex(kSampleFireworkIndex);
    Bounds(firework, 0.35f, {-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 0.6f});
    firework.spheres = {{{0.0f, 0.0f, 0.1f}, 0.1f, kPlastic, 0}, {{0.0f, 0.0f, 0.4f}, 0.1f, kPlastic, 0}};
    file.Add(firework);

    ColModelDesc bat = byIndex(kSampleBatIndex);
    Bounds(bat, 0.35f, {-0.08f, -0.08f, 0.0f}, {0.08f, 0.08f, 0.6f});
    bat.spheres = {{{0.0f, 0.0f, 0.1f}, 0.06f, kWood, 0}, {{0.0f, 0.0f, 0.45f}, 0.08f, kWood, 0}};
    file.Add(bat);

    // The slingshot flies as its own shot and lies where it is dropped: a
    // pebble's sphere at its grip, without which both passed through
    // walls and ground.
    ColModelDesc slingshot = byIndex(kSampleSlingshotIndex);
    Bounds(slingshot, 0.1f, {-0.05f, -0.05f, 0.0f}, {0.05f, 0.05f, 0.1f});
    slingshot.spheres = {{{0.0f, 0.0f, 0.05f}, 0.05f, kWood, 0}};
    file.Add(slingshot);

    ColModelDesc stump = byIndex(kSampleBatStumpIndex);
    Bounds(stump, 0.2f, {-0.06f, -0.06f, 0.0f}, {0.06f, 0.06f, 0.3f});
    stump.spheres = {{{0.0f, 0.0f, 0.1f}, 0.06f, kWood, 0}};
    file.Add(stump);

    // A bike's spheres are laid out again from its wheels when it is
    // built; the file gives its bounds and a sphere on each wheel.
    const float r = 0.5f * kSampleBikeWheelScale;
    for (const SampleBikeDesc& desc : kSampleBikes) {
        ColModelDesc bike = byIndex(desc.index);
        Bounds(bike, 1.2f, {-0.3f, kSampleBikeRearWheelY - r, 0.0f}, {0.3f, kSampleBikeFrontWheelY + r, 1.2f});
        bike.spheres = {{{0.0f, kSampleBikeFrontWheelY, r}, r, kCar, 0}, {{0.0f, kSampleBikeRearWheelY, r}, r, kCar, 0}};
        file.Add(bike);
    }
    for (const SampleCarDesc& car : kSampleCars) file.Add(SampleCarCollision(car));
    // The mower's wheels are laid out again from its wheel frames when it
    // is built; the file gives its bounds and a sphere at each end of its
    // deck and body, low over the grass.
    ColModelDesc mower = byIndex(kSampleMowerIndex);
    Bounds(mower, 1.0f, {-0.55f, -0.8f, 0.0f}, {0.55f, 0.75f, 0.85f});
    mower.spheres = {{{0.0f, 0.35f, 0.3f}, 0.3f, kCar, 0}, {{0.0f, -0.4f, 0.35f}, 0.35f, kCar, 0}};
    file.Add(mower);
    return file.Build();
}

std::vector<CachedFile> BuildSampleCollisionStore() {
    const std::vector<uint8_t> level = BuildSampleCollision().at(0).bytes;
    // Slot 0 is the generic slot; the level's file is the archive's first
    // collision file, slot 1. Its rectangle takes in the campus with room.
    // The town's files follow it in the archive, so their slots follow.
    std::vector<std::optional<ColSlotBounds>> rectangles = {std::nullopt,
                                                            ColSlotBounds{-120.0f, 120.0f, 120.0f, -120.0f}};
    std::vector<ColPackFile> pack = {{kSampleCollisionSlot, level}};
    for (const TownColSlot& slot : SampleTownPlan().colSlots)
        rectangles.push_back(ColSlotBounds{slot.bounds[0], slot.bounds[1], slot.bounds[2], slot.bounds[3]});
    for (auto& [name, bytes] : SampleTownCollisionFiles()) pack.push_back({name, std::move(bytes)});
    // The movables' file comes last in the archive; it covers no ground of
    // its own, so it has no rectangle.
    pack.push_back({kSampleMovablesSlot, BuildSampleMovablesCollision()});
    return {
        {kColPackFile, BuildColPack(pack)},
        {kColStoreBoundsFile, BuildColStoreBounds(rectangles)},
    };
}

}  // namespace formats

namespace tools {
bool GenerateSampleCollision(DiscBuild& build) {
    return build.WriteFiles(formats::BuildSampleCollision()) && build.WriteFiles(formats::BuildSampleCollisionStore());
}
}  // namespace tools
