/*
 * Builds a ride-on mower from boxes, in an intact and a battered form, along with its animation
 * model, archive members and vehicle record. Both bodies go into one clump, each under its own
 * frame, and the dictionary gives a colour to each material name the mesh uses. The clump's seat
 * frame and the animation model's seat socket read the same constant, so they move together.
 */
#include "writers/formats/SampleMower.h"

#include <algorithm>
#include <string>

#include "formats/VehicleFrames.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

// Its own colours, not the colour file's: the game paints no mower.
constexpr uint32_t kDeck = 0xB42820FFu, kSeat = 0x1E1E22FFu, kMetal = 0x9098A0FFu, kTyre = 0x161616FFu;

// Battered, the deck sits low and the hood is stove in.
ModelGeometry MowerBody(bool battered) {
    TownMesh mesh;
    const int deck = mesh.Material("mower_deck"), seat = mesh.Material("mower_seat");
    const int metal = mesh.Material("mower_metal"), tyre = mesh.Material("mower_tyre");
    const float sag = battered ? 0.05f : 0.0f;
    // The cutting deck, wider than the body, low over the grass.
    mesh.Box(deck, {-0.5f, -0.1f, 0.1f - sag}, {0.5f, 0.55f, 0.22f - sag}, 1.0f, -1, true);
    // The body from the rear axle to the hood.
    mesh.Box(deck, {-0.34f, -0.7f, 0.22f - sag}, {0.34f, 0.7f, 0.34f - sag}, 1.0f, -1, true);
    // The battered top is an absolute height, without the sag term, so the hood both drops and
    // shrinks: from 0.22 tall (0.34 to 0.56) to 0.19 (0.29 to 0.48).
    mesh.Box(deck, {-0.3f, 0.3f, 0.34f - sag}, {0.3f, 0.72f, battered ? 0.48f : 0.56f}, 1.0f, -1, true);
    mesh.Box(seat, {-0.22f, -0.5f, 0.34f - sag}, {0.22f, -0.1f, 0.46f - sag}, 1.0f);
    mesh.Box(seat, {-0.22f, -0.58f, 0.46f - sag}, {0.22f, -0.48f, battered ? 0.62f : 0.8f}, 1.0f);
    mesh.Box(metal, {-0.03f, 0.2f, 0.46f - sag}, {0.03f, 0.28f, 0.78f}, 1.0f);
    mesh.Box(tyre, {-0.15f, 0.16f, 0.78f}, {0.15f, 0.24f, 0.84f}, 1.0f);
    // The tyres take no sag, so the battered mower still stands on z = 0.
    for (float side : {-1.0f, 1.0f}) {
        // On the left the outer edge is the smaller number (-0.48 against -0.34), on the right the
        // inner one; min and max below keep the lower corner first.
        const float fi = side * 0.34f, fo = side * 0.48f, ri = side * 0.34f, ro = side * 0.54f;
        mesh.Box(tyre, {std::min(fi, fo), 0.4f, 0.0f}, {std::max(fi, fo), 0.7f, 0.3f}, 1.0f, -1, true);
        mesh.Box(tyre, {std::min(ri, ro), -0.75f, 0.0f}, {std::max(ri, ro), -0.35f, 0.4f}, 1.0f, -1, true);
    }
    return mesh.Geometry(battered ? "mower_wreck" : "mower_body");
}

}  // namespace

ModelClump SampleMowerClump() {
    ModelClump m;
    const float* s = kSampleMowerSeat;
    // Parents and atomics refer to frames by their place in this list, so inserting one means
    // renumbering them. The wheel frames sit at the middle of the front tyres in y and z: 0.55
    // between 0.4 and 0.7, 0.15 between 0 and 0.3.
    m.frames = {
        SampleFrameAt(kSampleMower, -1, 0, 0, 0),                 // 0
        SampleFrameAt(vehicleframes::kBonnet, 0, 0, 0, 0),        // 1
        SampleFrameAt("bonnet_ok", 1, 0, 0, 0),                   // 2
        SampleFrameAt("bonnet_dam", 1, 0, 0, 0),                  // 3
        SampleFrameAt(vehicleframes::kWheelLf, 0, -0.42f, 0.55f, 0.15f),  // 4
        SampleFrameAt(vehicleframes::kWheelRf, 0, 0.42f, 0.55f, 0.15f),   // 5
        SampleFrameAt(vehicleframes::kFrontSeat, 0, s[0], s[1], s[2]),    // 6
    };
    m.geometries.push_back(MowerBody(false));
    m.geometries.push_back(MowerBody(true));
    // Pairs of frame and geometry: the intact body hangs from frame 2, the battered one from frame
    // 3, so the push order above matters.
    m.atomics = {{2, 0}, {3, 1}};
    for (ModelAtomic& a : m.atomics) a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
    return m;
}

MxdModel SampleMowerAnimModel() {
    const float* s = kSampleMowerSeat;
    return SampleRigidAnimModel(SampleAnimModelName("MODELS/VEHICLES/", kSampleMower), {{"Seat", {s[0], s[1], s[2]}}});
}

std::vector<NamedBytes> SampleMowerArchiveMembers() {
    const std::string name = kSampleMower;
    return {
        {name + ".txd", SampleDictionary({{"mower_deck", kDeck}, {"mower_seat", kSeat}, {"mower_metal", kMetal},
                                          {"mower_tyre", kTyre}})},
        {name + ".dff", WriteModel({SampleMowerClump()})},
    };
}

void AddSampleMowerRecord(ModelInfoMember& member) {
    // No traffic list and none about at once: only the errand makes one.
    Fields f;
    // The fields are positional, so their order must stay as it is.
    f.s32(kSampleMowerIndex).str(kSampleMower).str(kSampleMower).str("car").str(kSampleMowerHandling).str("Lawn Mower");
    f.str("null").str("null").str("null").u32(0).skip().u32(0).u32(0xFFFFFFFFu).f32(0.3f);
    member.Record(modelinfo::kVehicles, {f}, kSampleMowerIndex, kSampleMowerIndex);
}

}  // namespace formats
