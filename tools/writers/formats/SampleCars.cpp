/*
 * Builds the sample cars from boxes: a body, eight hinged or bolted-on pieces in intact and
 * damaged form, and a separate wheel, together with their collision shapes, textures, animation
 * models and object table records. SampleCarClump joins Body and PieceGeometry under one frame
 * tree, and SampleCarArchiveMembers writes the models beside a dictionary. Materials and
 * dictionary entries find each other by the names Tex makes, so a new material needs an entry in
 * both places. Positions are shared as plain numbers between the pieces, the body, the frames and
 * the animation model, and have to be moved together.
 */
#include "writers/formats/SampleCars.h"

#include <cmath>

#include "formats/SurfaceTables.h"
#include "formats/VehicleFrames.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kGlass = 0x283848FFu, kLamp = 0xF0F0D8FFu, kTail = 0xC01818FFu,
                   kTyre = 0x1E1E1EFFu, kRed = 0xE01010FFu, kBlue = 0x1030E0FFu;

// A car's parts and wheels draw on their own frames, not the clump's root:
// each sits where its frame puts it, and doors and wheels turn with them.
constexpr uint32_t kOwnFrameAtomic = 0x4;

// Prefixes the car's name so that the cars' textures stay apart. The same strings are listed in
// SampleCarArchiveMembers.
std::string Tex(const SampleCarDesc& car, const char* what) { return std::string(car.name) + "_" + what; }

// The paint material takes the colour the game swaps for the car's first.
ModelGeometry Painted(const TownMesh& mesh, const std::string& name, int paint) {
    // Takes the material's index from the mesh that built it. A negative index means nothing is
    // painted, which is how the trim pieces keep their colour.
    ModelGeometry g = mesh.Geometry(name);
    if (paint >= 0 && static_cast<size_t>(paint) < g.materials.size()) g.materials[size_t(paint)].rgba = kSamplePrimaryPaint;
    return g;
}

// A slab piece on its frame, intact or damaged.
struct Piece {
    // The frame's name must end in "_dummy", as SampleCarClump cuts that ending off to name the
    // intact and damaged frames.
    const char* dummy;
    float at[3];
    Vec3 min, max;  // the intact piece about its frame
    bool trim;      // bumpers are trim, the rest paint
};

// Both forms are built about the piece's own frame, not the car's, so they can hang below the same
// dummy without an offset.
ModelGeometry PieceGeometry(const SampleCarDesc& car, const Piece& p, bool damaged) {
    TownMesh mesh;
    const int material = mesh.Material(Tex(car, p.trim ? "trim" : "paint"));
    if (!damaged) {
        mesh.Box(material, p.min, p.max, 1.0f, -1, true);
        return Painted(mesh, std::string(p.dummy) + "_ok", p.trim ? -1 : material);
    }
    // Broken: the piece sags and its far half hangs low, its torn end bare.
    const int torn = mesh.Material(Tex(car, "torn"));
    const Vec3 mid{0.5f * (p.min[0] + p.max[0]), 0.5f * (p.min[1] + p.max[1]), 0.5f * (p.min[2] + p.max[2])};
    // Splits the piece across its longer horizontal side. The bonnet is 1.6 by 1.4, so it splits
    // at x 0: the painted half runs from -0.8 to 0, and the torn half from 0 to 0.8 hangs 0.18
    // lower. A tie goes to x.
    const bool alongX = p.max[0] - p.min[0] >= p.max[1] - p.min[1];
    Vec3 a = p.min, b = p.max;
    (alongX ? b[0] : b[1]) = alongX ? mid[0] : mid[1];
    mesh.Box(material, a, b, 1.0f, -1, true);
    Vec3 c = p.min, d = p.max;
    (alongX ? c[0] : c[1]) = alongX ? mid[0] : mid[1];
    c[2] -= 0.18f;
    d[2] -= 0.18f;
    mesh.Box(torn, c, d, 1.0f, -1, true);
    return Painted(mesh, std::string(p.dummy) + "_dam", p.trim ? -1 : material);
}

// Positions are from the car's root and extents from the piece's frame. A front door hangs at y
// 0.55 and runs 1.0 back to -0.45, where the rear door's frame stands; that one ends at -1.35. The
// doors lie 0.04 outside the half width, and their tops at 0.35 + 0.45 meet the hull's at 0.8.
std::vector<Piece> Pieces() {
    const float w = kSampleCarHalfWidth, by = kSampleCarBumperY;
    return {
        {"bonnet_dummy", {0, 1.35f, 0.8f}, {-0.8f, -0.7f, 0.0f}, {0.8f, 0.7f, 0.06f}, false},
        {"boot_dummy", {0, -1.65f, 0.8f}, {-0.8f, -0.4f, 0.0f}, {0.8f, 0.4f, 0.06f}, false},
        {"bump_front_dummy", {0, by - 0.1f, 0.4f}, {-0.9f, -0.1f, -0.12f}, {0.9f, 0.1f, 0.12f}, true},
        {"bump_rear_dummy", {0, -by + 0.1f, 0.4f}, {-0.9f, -0.1f, -0.12f}, {0.9f, 0.1f, 0.12f}, true},
        // Doors hang on their front edge.
        {"door_lf_dummy", {-w, 0.55f, 0.35f}, {-0.04f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.45f}, false},
        {"door_rf_dummy", {w, 0.55f, 0.35f}, {0.0f, -1.0f, 0.0f}, {0.04f, 0.0f, 0.45f}, false},
        {"door_lr_dummy", {-w, -0.45f, 0.35f}, {-0.04f, -0.9f, 0.0f}, {0.0f, 0.0f, 0.45f}, false},
        {"door_rr_dummy", {w, -0.45f, 0.35f}, {0.0f, -0.9f, 0.0f}, {0.04f, 0.0f, 0.45f}, false},
    };
}

// The body: a painted hull round the doors' gap, the cabin with its glass,
// the lamps at both ends and, on the police car, the light bar.
ModelGeometry Body(const SampleCarDesc& car) {
    const float w = kSampleCarHalfWidth, l = kSampleCarHalfLength;
    TownMesh mesh;
    const int paint = mesh.Material(Tex(car, "paint")), glass = mesh.Material(Tex(car, "glass"));
    const int lamp = mesh.Material(Tex(car, "lamp")), tail = mesh.Material(Tex(car, "tail"));
    // The main hull stays 0.05 inside the half width on both sides, so the doors have a recessed
    // wall behind them.
    mesh.Box(paint, {-w + 0.05f, -l, 0.3f}, {w - 0.05f, l, 0.8f}, 1.0f, -1, true);
    mesh.Box(paint, {-w + 0.05f, 0.65f, 0.35f}, {w, l, 0.8f}, 1.0f);
    // The rear quarters fill the sides out to the half width behind y -1.35, exactly where the
    // rear doors end.
    mesh.Box(paint, {-w, -l, 0.35f}, {-w + 0.05f, -1.35f, 0.8f}, 1.0f);
    mesh.Box(paint, {w - 0.05f, -l, 0.35f}, {w, -1.35f, 0.8f}, 1.0f);
    mesh.Box(glass, {-0.75f, -1.05f, 0.8f}, {0.75f, 0.7f, 1.3f}, 1.0f, paint);
    for (float side : {-1.0f, 1.0f}) {
        // Lamps are 0.3 wide about x 0.65 on either side and stand 0.03 proud of the hull's ends,
        // so they are not buried in the paint.
        mesh.Box(lamp, {side * 0.65f - 0.15f, l, 0.55f}, {side * 0.65f + 0.15f, l + 0.03f, 0.72f}, 1.0f);
        mesh.Box(tail, {side * 0.65f - 0.15f, -l - 0.03f, 0.6f}, {side * 0.65f + 0.15f, -l, 0.75f}, 1.0f);
    }
    // The light bar rests on the cabin's roof at 1.3. Each half is centred on x -0.25 or 0.25 and
    // y -0.2, matching the siren frames in SampleCarClump.
    if (car.sirens) {
        const int red = mesh.Material(Tex(car, "red")), blue = mesh.Material(Tex(car, "blue"));
        mesh.Box(red, {-0.45f, -0.3f, 1.3f}, {-0.05f, -0.1f, 1.45f}, 1.0f);
        mesh.Box(blue, {0.05f, -0.3f, 1.3f}, {0.45f, -0.1f, 1.45f}, 1.0f);
    }
    return Painted(mesh, std::string(car.name) + "_body", paint);
}

}  // namespace

ModelClump SampleCarClump(const SampleCarDesc& car) {
    namespace vf = vehicleframes;
    // The wheel model has a diameter of 1, so half the wheel scale is its radius in the car, and
    // an axle at that height rests the tyre on z 0.
    const float wz = 0.5f * kSampleCarWheelScale, wx = kSampleCarWheelX, wy = kSampleCarWheelY;
    ModelClump m;
    // The numbers after the names are parent indices: -1 for the root, 0 for its children. The
    // chassis must stay second, because the body's atomic refers to frame 1.
    m.frames = {
        SampleFrameAt(car.name, -1, 0, 0, 0),
        SampleFrameAt("chassis", 0, 0, 0, 0),
        SampleFrameAt(vf::kWheelRf, 0, wx, wy, wz),
        SampleFrameAt("wheel_rb_dummy", 0, wx, -wy, wz),
        SampleFrameAt(vf::kWheelLf, 0, -wx, wy, wz),
        SampleFrameAt("wheel_lb_dummy", 0, -wx, -wy, wz),
        SampleFrameAt("headlights", 0, -0.65f, kSampleCarHalfLength + 0.05f, 0.63f),
        SampleFrameAt("taillights", 0, -0.65f, -kSampleCarHalfLength - 0.05f, 0.68f),
        SampleFrameAt("exhaust", 0, 0.5f, -kSampleCarHalfLength - 0.1f, 0.3f),
        SampleFrameAt(vf::kFrontSeat, 0, -0.4f, 0.0f, 0.6f),
    };
    if (car.sirens) {
        m.frames.push_back(SampleFrameAt("Siren_red", 0, -0.25f, -0.2f, 1.5f));
        m.frames.push_back(SampleFrameAt("Siren_blue", 0, 0.25f, -0.2f, 1.5f));
    }
    m.geometries.push_back(Body(car));
    m.atomics.push_back({1, 0});
    for (const Piece& p : Pieces()) {
        // Taken before the push, so it is the index of the dummy about to be added and the parent
        // of the two frames that follow.
        const int dummy = static_cast<int>(m.frames.size());
        m.frames.push_back(SampleFrameAt(p.dummy, 0, p.at[0], p.at[1], p.at[2]));
        std::string stem = p.dummy;
        // "bonnet_dummy" becomes "bonnet", which gives "bonnet_hi_ok" and "bonnet_hi_dam".
        stem = stem.substr(0, stem.rfind("_dummy"));
        // Each piece adds three frames, two geometries and two atomics. With eight pieces and the
        // body that makes 17 atomics, on 34 frames or 36 with sirens.
        for (bool damaged : {false, true}) {
            m.frames.push_back(SampleFrameAt(stem + (damaged ? "_hi_dam" : "_hi_ok"), dummy, 0, 0, 0));
            m.geometries.push_back(PieceGeometry(car, p, damaged));
            m.atomics.push_back({static_cast<int>(m.frames.size()) - 1, static_cast<int>(m.geometries.size()) - 1});
        }
    }
    for (ModelAtomic& a : m.atomics) {
        // Done once all geometries are in place, so each atomic can copy the bounding sphere of
        // the geometry it draws.
        a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
        a.flags |= kOwnFrameAtomic;
    }
    return m;
}

ModelClump SampleCarWheel(const SampleCarDesc& car) {
    // A tyre of diameter 1 rolling about x, drawn to the car's wheel scale.
    constexpr int kSides = 8;
    constexpr float kTwoPi = 6.2831853f, r = 0.5f, hw = 0.18f;
    TownMesh mesh;
    const int tyre = mesh.Material(Tex(car, "tyre"));
    // A point on the rim in the y-z plane, since the axle lies along x.
    const auto at = [](float x, float angle) { return Vec3{x, r * std::cos(angle), r * std::sin(angle)}; };
    for (int i = 0; i < kSides; ++i) {
        const float a0 = kTwoPi * float(i) / kSides, a1 = kTwoPi * float(i + 1) / kSides;
        mesh.Face(tyre, at(-hw, a0), at(-hw, a1), at(hw, a1), at(hw, a0), 1.0f, 1.0f);
        mesh.Triangle(tyre, {hw, 0, 0}, at(hw, a0), at(hw, a1), {0, 0, 1, 0, 1, 1});
        // The rim points are swapped compared with the other side, so that this cap's winding
        // faces outward along -x.
        mesh.Triangle(tyre, {-hw, 0, 0}, at(-hw, a1), at(-hw, a0), {0, 0, 1, 0, 1, 1});
    }
    ModelClump m = mesh.Clump(car.wheel);
    for (ModelAtomic& a : m.atomics) a.flags |= kOwnFrameAtomic;
    return m;
}

ColModelDesc SampleCarCollision(const SampleCarDesc& car) {
    constexpr uint8_t kCarSurface = kSurface_CAR, kFrontBumperPiece = 3, kRearBumperPiece = 4;
    constexpr float kBodyR = 0.45f, kBumperR = 0.28f;
    const float w = kSampleCarHalfWidth, by = kSampleCarBumperY;
    ColModelDesc m;
    m.modelIndex = car.index;
    for (int k = 0; k < 3; ++k) m.sphereCentre[k] = 0.0f;
    m.sphereCentre[2] = 0.75f;
    m.sphereRadius = 2.6f;
    const float lo[3] = {-w - 0.05f, -by - 0.05f, 0.0f}, hi[3] = {w + 0.05f, by + 0.05f, 1.5f};
    for (int k = 0; k < 3; ++k) {
        m.boxMin[k] = lo[k];
        m.boxMax[k] = hi[k];
    }
    // Set in by their own radius, so the four body spheres end level with the bumper line at by.
    for (float y : {by - kBodyR, -(by - kBodyR)})
        for (float x : {-0.45f, 0.45f}) m.spheres.push_back({{x, y, 0.75f}, kBodyR, kCarSurface, 0});
    for (float x : {-0.55f, 0.0f, 0.55f}) {
        // Centred so that the sphere reaches 0.05 beyond by, ahead of the body spheres and the
        // box. A bumper is therefore met first in a straight hit, and its piece number tells front
        // from rear.
        m.spheres.push_back({{x, by + 0.05f - kBumperR, 0.5f}, kBumperR, kCarSurface, kFrontBumperPiece});
        m.spheres.push_back({{x, -(by + 0.05f - kBumperR), 0.5f}, kBumperR, kCarSurface, kRearBumperPiece});
    }
    m.boxes.push_back({{-w, -by, 0.3f}, {w, by, 1.3f}, kCarSurface, 0});
    return m;
}

std::vector<NamedBytes> SampleCarArchiveMembers() {
    std::vector<NamedBytes> members;
    for (const SampleCarDesc& car : kSampleCars) {
        const std::string name = car.name;
        std::vector<std::string> names;
        // Both cars get the red and blue entries, though only a body with sirens uses them.
        std::vector<std::pair<std::string, uint32_t>> colours = {
            {Tex(car, "paint"), kWhite}, {Tex(car, "glass"), kGlass}, {Tex(car, "lamp"), kLamp},
            {Tex(car, "tail"), kTail},   {Tex(car, "trim"), kSampleCarTrim}, {Tex(car, "torn"), kSampleCarTorn},
            {Tex(car, "tyre"), kTyre},   {Tex(car, "red"), kRed},     {Tex(car, "blue"), kBlue}};
        std::vector<std::pair<const char*, uint32_t>> textures;
        // The pointers refer to the strings held in the list above. It must therefore outlive the
        // dictionary call, and the loop must bind by reference, as a copy would leave them
        // dangling.
        for (const auto& [texture, colour] : colours) textures.emplace_back(texture.c_str(), colour);
        members.push_back({name + ".txd", SampleDictionary(textures)});
        members.push_back({name + ".dff", WriteModel({SampleCarClump(car)})});
        // The wheel is a model of its own, but its tyre texture lives in the car's dictionary.
        members.push_back({std::string(car.wheel) + ".dff", WriteModel({SampleCarWheel(car)})});
    }
    return members;
}

std::vector<MxdModel> SampleCarAnimModels() {
    std::vector<MxdModel> models;
    // The seat socket has the same position as the front seat frame in SampleCarClump; move both
    // together.
    for (const SampleCarDesc& car : kSampleCars)
        models.push_back(SampleRigidAnimModel(SampleAnimModelName("MODELS/VEHICLES/", car.name),
                                              {{"Seat", {-0.4f, 0.0f, 0.6f}}}));
    return models;
}

void AddSampleCarRecords(ModelInfoMember& member) {
    std::vector<Fields> cars, wheels;
    const int32_t noUv[3] = {0, 0, 0};
    for (const SampleCarDesc& car : kSampleCars) {
        Fields f;
        // Fields are written one after another, so their order is the record's layout and a new
        // one cannot be slipped in between.
        f.s32(car.index).str(car.name).str(car.name).str("car").str(car.handling).str(car.display);
        // The traffic's list and how many of the model may drive at once.
        const bool police = car.index == kSamplePoliceCarIndex;
        f.str("null").str("null").str(police ? "POLICECAR" : "CAR").u32(police ? 1 : 3).skip().u32(0);
        f.u32(static_cast<uint32_t>(car.wheelIndex));
        // Matches the tyre's diameter of 1 in SampleCarWheel and the axle height in
        // SampleCarClump.
        f.f32(kSampleCarWheelScale);
        cars.push_back(f);
        // The wheel's object entry also carries the car's name, under which the dictionary with
        // the tyre texture is stored.
        wheels.push_back(ObjectEntry(1, car.wheelIndex, car.wheel, car.name, 100.0f, 0, 255, noUv));
    }
    member.Record(modelinfo::kVehicles, cars, kSampleTownCarIndex, kSamplePoliceCarIndex);
    member.Record(modelinfo::kObjects, wheels, kSampleTownWheelIndex, kSamplePoliceWheelIndex);
}

}  // namespace formats
