#include "writers/formats/SampleKinds.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/CharacterImage.h"
#include "writers/formats/HumanoidFigure.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SampleMower.h"
#include "writers/formats/TownMesh.h"
#include "formats/TexDictionary.h"
#include "formats/VehicleFrames.h"

namespace formats {

namespace {

constexpr Rgba kPrimaryPaint = kSamplePrimaryPaint;
constexpr Rgba kSecondaryPaint{255, 0, 175, 255};
constexpr Rgba kPlain{200, 200, 200, 255};

}  // namespace

ModelGeometry SampleTriangle(const std::string& name, const std::array<Corner, 3>& corners, const Rgba& colour) {
    return SampleTriangles(name, {corners.begin(), corners.end()}, colour);
}

ModelGeometry SampleTriangles(const std::string& name, const std::vector<Corner>& corners, const Rgba& colour) {
    ChrLayout layout;
    ChrDisplayObject object;
    StartOneBoneGeometry(name, &layout, &object);
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = 3u << 2;  // 16-bit position indices
    object.states.push_back(desc);
    std::vector<uint8_t> verts;
    const auto count = static_cast<uint16_t>(corners.size());
    for (uint16_t i = 0; i < count; ++i) {
        AppendF32(object.position.data, corners[i].x);
        AppendF32(object.position.data, corners[i].y);
        AppendF32(object.position.data, corners[i].z);
        AppendU16(verts, i);
    }
    object.position.count = count;
    ChrDisplayState draw;
    draw.type = 1;
    draw.setting = 0;
    AppendDraw(draw.list, 0x90, count, verts);
    object.states.push_back(draw);
    ChrPalette palette;
    palette.objects.push_back(object);

    ModelGeometry g;
    g.materials = {{"", colour}};
    g.layout = WriteActorLayout(layout);
    g.palette = WriteGeoPalette(palette);
    g.sphere = {0.0f, 0.0f, 0.5f, 1.0f};
    return g;
}

ModelFrame SampleFrameAt(const std::string& name, int parent, float x, float y, float z) {
    ModelFrame f;
    f.name = name;
    f.parent = parent;
    f.local[12] = x;
    f.local[13] = y;
    f.local[14] = z;
    return f;
}

namespace {

ModelFrame At(const char* name, int parent, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    return SampleFrameAt(name, parent, x, y, z);
}

// A model of one frame and one triangle in its colour. The world's passes
// draw only what has an opaque or a masked texture, so the material takes
// its dictionary's white texture, which leaves the colour as it is.
ModelClump OnePiece(const char* name, const Rgba& colour) {
    ModelClump m;
    m.frames = {At(name, -1)};
    m.geometries.push_back(SampleTriangle(name, {{{-0.3f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.6f}}}, colour));
    m.geometries[0].materials[0].texture = kSampleWhiteTexture;
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

}  // namespace

std::vector<uint8_t> SampleDictionary(const std::vector<std::pair<const char*, uint32_t>>& textures) {
    std::vector<TexDictEntry> images;
    for (const auto& [name, colour] : textures) {
        TplPicture pic;
        pic.width = pic.height = 4;
        pic.rgba.assign(16, colour);
        images.push_back({name, WriteTplImage(pic)});
    }
    return WriteTexDictionary(images);
}

namespace {

// The go-kart's body, intact or wrecked: a low tray with its nose and side
// pods in the paint, the seat and its back, the steering column and wheel,
// the engine behind the seat and four fat tyres (the kart has no wheel
// model of its own, so the tyres are part of the body).
ModelGeometry KartBody(bool wrecked) {
    TownMesh mesh;
    const int paint = mesh.Material("kart_paint"), seat = mesh.Material("kart_seat");
    const int metal = mesh.Material("kart_metal"), tyre = mesh.Material("kart_tyre");
    // Wrecked, the tray sits low and the nose is gone.
    const float sag = wrecked ? 0.06f : 0.0f;
    mesh.Box(paint, {-0.42f, -0.8f, 0.08f - sag}, {0.42f, 0.75f, 0.16f - sag}, 1.0f, -1, true);
    if (!wrecked) mesh.Box(paint, {-0.3f, 0.72f, 0.1f}, {0.3f, 0.98f, 0.3f}, 1.0f, -1, true);
    for (float side : {-1.0f, 1.0f}) {
        const float inner = side * 0.3f, outer = side * 0.44f;
        mesh.Box(paint, {std::min(inner, outer), -0.3f, 0.12f - sag}, {std::max(inner, outer), 0.3f, 0.3f - sag}, 1.0f);
    }
    mesh.Box(seat, {-0.22f, -0.45f, 0.16f - sag}, {0.22f, -0.05f, 0.3f - sag}, 1.0f);
    mesh.Box(seat, {-0.22f, -0.52f, 0.3f - sag}, {0.22f, -0.42f, wrecked ? 0.5f : 0.72f}, 1.0f);
    mesh.Box(metal, {-0.03f, 0.2f, 0.16f - sag}, {0.03f, 0.28f, 0.48f}, 1.0f);
    mesh.Box(tyre, {-0.17f, 0.16f, 0.48f}, {0.17f, 0.24f, 0.56f}, 1.0f);
    mesh.Box(metal, {0.08f, -0.82f, 0.16f - sag}, {0.38f, -0.55f, 0.42f - sag}, 1.0f);
    mesh.Box(metal, {-0.6f, 0.52f, 0.17f}, {0.6f, 0.58f, 0.23f}, 1.0f);
    mesh.Box(metal, {-0.64f, -0.58f, 0.19f}, {0.64f, -0.52f, 0.25f}, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        const float fi = side * 0.42f, fo = side * 0.6f, ri = side * 0.44f, ro = side * 0.66f;
        mesh.Box(tyre, {std::min(fi, fo), 0.33f, 0.0f}, {std::max(fi, fo), 0.77f, 0.4f}, 1.0f, -1, true);
        mesh.Box(tyre, {std::min(ri, ro), -0.8f, 0.0f}, {std::max(ri, ro), -0.3f, 0.46f}, 1.0f, -1, true);
    }
    // The paint takes the colour the game swaps for the kart's first, or
    // its second on the wreck.
    ModelGeometry g = mesh.Geometry(wrecked ? "kart_wreck" : "kart_body");
    g.materials[static_cast<size_t>(paint)].rgba = wrecked ? kSecondaryPaint : kPrimaryPaint;
    return g;
}

}  // namespace

ModelClump SampleKart() {
    ModelClump m;
    m.frames = {
        At(kSampleKart, -1),                                  // 0
        At(vehicleframes::kBonnet, 0),                        // 1
        At("bonnet_ok", 1),                                   // 2
        At("bonnet_dam", 1),                                  // 3
        At(vehicleframes::kWheelLf, 0, -0.5f, 0.6f, 0.2f),    // 4
        At(vehicleframes::kWheelRf, 0, 0.5f, 0.6f, 0.2f),     // 5
        At(vehicleframes::kFrontSeat, 0, 0.0f, -0.2f, 0.5f),  // 6
        At(vehicleframes::kExtra1, 0, 0.0f, -0.8f, 0.6f),     // 7
    };
    m.geometries.push_back(KartBody(false));
    m.geometries.push_back(KartBody(true));
    m.geometries.push_back(SampleTriangle("kart_flag", {{{0.0f, -0.8f, 0.6f}, {0.0f, -0.8f, 1.2f}, {0.0f, -0.5f, 1.1f}}},
                                    kSecondaryPaint));
    // The flag is drawn in the paint's white texture, under its colour.
    m.geometries.back().materials[0].texture = "kart_paint";
    m.atomics = {{2, 0}, {3, 1}, {7, 2}};
    for (ModelAtomic& a : m.atomics) a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
    return m;
}

std::string SampleAnimModelName(const std::string& folder, const std::string& model) {
    std::string name = folder + model;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

MxdModel SampleRigidAnimModel(const std::string& name, const std::vector<SampleSocket>& sockets) {
    MxdModel m;
    m.name = name;
    for (const SampleSocket& s : sockets) {
        MxdSocket socket;
        socket.name = s.name;
        for (int k = 0; k < 3; ++k) socket.offset[k] = s.offset[k];
        m.sockets.push_back(socket);
    }
    return m;
}

std::vector<std::pair<const char*, std::vector<MxdModel>>> SampleKindModelLists() {
    // The kart's seat where its front-seat frame stands.
    const MxdModel kart = SampleRigidAnimModel(SampleAnimModelName("MODELS/VEHICLES/", kSampleKart),
                                               {{"Seat", {0.0f, -0.2f, 0.5f}}});
    // The slingshot's grip is what sits on its carrier's socket.
    const MxdModel slingshot =
        SampleRigidAnimModel(SampleAnimModelName("MODELS/OBJECTS/", kSampleSlingshot), {{"Grip", {0.0f, 0.0f, 0.0f}}});
    std::vector<MxdModel> objects = {slingshot};
    for (const char* weapon : {kSampleBall, kSampleFirework, kSampleBatStump, kSampleCamera, kSampleDodgeball})
        objects.push_back(SampleRigidAnimModel(SampleAnimModelName("MODELS/OBJECTS/", weapon), {{"Grip", {0, 0, 0}}}));
    // The bat's swing follows its grip and its tip, the length of its blade.
    objects.push_back(SampleRigidAnimModel(SampleAnimModelName("MODELS/OBJECTS/", kSampleBat),
                                           {{"Grip", {0, 0, 0}}, {"Tip", {0, 0, 0.6f}}}));
    // The spray can's paint leaves by its nozzle, at the top of the can.
    objects.push_back(SampleRigidAnimModel(SampleAnimModelName("MODELS/OBJECTS/", kSampleSprayCan),
                                           {{"Grip", {0, 0, 0}}, {"Nozzle", {0, 0, 0.22f}}}));
    objects.push_back(SampleRigidAnimModel(SampleAnimModelName("MODELS/OBJECTS/", kSampleDart), {{"Grip", {0, 0, 0}}}));
    const MxdModel backpack = SampleRigidAnimModel(SampleAnimModelName("MODELS/ACCSSORY/", kSampleBackpack),
                                                   {{anim::kSocketRightHand, {0, 0, 0}}, {anim::kSocketLeftHand, {0, 0, 0}}});
    std::vector<MxdModel> vehicles = {kart};
    for (const SampleBikeDesc& bike : kSampleBikes) vehicles.push_back(SampleBikeAnimModel(bike));
    for (MxdModel& car : SampleCarAnimModels()) vehicles.push_back(std::move(car));
    vehicles.push_back(SampleMowerAnimModel());
    return {{anim::kObjectModelList, objects},
            {anim::kVehicleModelList, vehicles},
            {anim::kAccessoryModelList, {backpack}}};
}

ModelClump SamplePrefect() {
    return HumanoidFigureClump(kSamplePrefect, "prefect_coat", "prefect_trousers", "prefect_skin", nullptr);
}
ModelClump SampleSlingshot() { return OnePiece(kSampleSlingshot, {120, 80, 30, 255}); }
ModelClump SampleBackpack() { return OnePiece(kSampleBackpack, {30, 110, 40, 255}); }
ModelClump SampleCloth() { return OnePiece(kSampleCloth, kPlain); }
// The dart: its point ahead of its origin along +y, two crossed fins
// widening back to its flight, a triangle across its tail that shows end
// on from the throwing line behind it. It sticks with its origin a little
// out from the board (the physics pushes it on by 0.1 after the point's
// contact), where its shadow lies on the board's face.
namespace {

ModelClump SampleDart() {
    constexpr Rgba kWhite{255, 255, 255, 255};
    constexpr float kTip = kSampleDartTip, kTail = -0.07f, kHalf = 0.025f, kFlightHalf = 0.035f;
    ModelClump m;
    m.frames = {At(kSampleDart, -1)};
    m.geometries.push_back(SampleTriangles(kSampleDart,
                                           {{0.0f, kTip, 0.0f}, {-kHalf, kTail, 0.0f}, {kHalf, kTail, 0.0f},
                                            {0.0f, kTip, 0.0f}, {0.0f, kTail, -kHalf}, {0.0f, kTail, kHalf},
                                            {-kFlightHalf, kTail, -kFlightHalf}, {kFlightHalf, kTail, -kFlightHalf},
                                            {0.0f, kTail, kFlightHalf}},
                                           kWhite));
    // A drawn material needs a texture (the world's passes draw only what
    // has an opaque or a masked one): the flight's colour, in the weapons'
    // dictionary.
    m.geometries[0].materials[0].texture = kSampleDartTexture;
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

}  // namespace

ModelClump SamplePlayer() {
    return HumanoidFigureClump(kSamplePlayer, "player_shirt", "player_trousers", "player_skin", nullptr);
}

std::vector<NamedBytes> SampleKindArchiveMembers() {
    std::vector<NamedBytes> members = {
        {"gokart.txd", SampleDictionary({{"kart_decal", 0xE0E020FFu}, {"kart_paint", 0xFFFFFFFFu}, {"kart_seat", 0x202428FFu},
                                   {"kart_metal", 0x8C9096FFu}, {"kart_tyre", 0x1A1A1AFFu}})},
        {"gokart.dff", WriteModel({SampleKart()})},
        // The townsfolk's figure: an ochre coat over moss-green trousers,
        // apart from the player's blue shirt and the placed figures' red.
        {"prefect.txd", SampleDictionary({{"prefect_coat", 0xC8902CFFu}, {"prefect_trousers", 0x2E4A2CFFu},
                                    {"prefect_skin", 0xC89A78FFu}})},
        {"prefect.dff", WriteModel({SamplePrefect()})},
        {"weapons.txd", SampleDictionary({{"sling_band", 0x802010FFu}, {kSampleDartTexture, 0xF0C828FFu},
                                          {kSampleWhiteTexture, 0xFFFFFFFFu}})},
        {"slingshot.dff", WriteModel({SampleSlingshot()})},
        {"ball.dff", WriteModel({OnePiece(kSampleBall, {200, 40, 40, 255})})},
        {"firework.dff", WriteModel({OnePiece(kSampleFirework, {220, 200, 40, 255})})},
        {"bat.dff", WriteModel({OnePiece(kSampleBat, {150, 110, 60, 255})})},
        {"batstump.dff", WriteModel({OnePiece(kSampleBatStump, {110, 80, 40, 255})})},
        // The photo camera: a small dark box.
        {"wcamera.dff", WriteModel({OnePiece(kSampleCamera, {40, 40, 48, 255})})},
        // The court's ball: a sky-blue rubber ball.
        {"dodgeball.dff", WriteModel({OnePiece(kSampleDodgeball, {60, 150, 230, 255})})},
        // The spray can: a small can in the paint's red.
        {"spraycan.dff", WriteModel({OnePiece(kSampleSprayCan, {190, 30, 40, 255})})},
        {"dart.dff", WriteModel({SampleDart()})},
        {"wearables.txd", SampleDictionary({{"canvas", 0x406030FFu}, {kSampleWhiteTexture, 0xFFFFFFFFu}})},
        {"backpack.dff", WriteModel({SampleBackpack()})},
        {"uniform.dff", WriteModel({SampleCloth()})},
        // A blue shirt, grey trousers: apart from the red-shirted townsfolk.
        {"player.txd", SampleDictionary({{"player_shirt", 0x3050C0FFu}, {"player_trousers", 0x505860FFu},
                                   {"player_skin", 0xE0B090FFu}})},
        {"player.dff", WriteModel({SamplePlayer()})},
    };
    // The sample cutscene's figures, which its special characters load by
    // name: the humanoid in each one's own colours.
    for (const SampleCutsceneFigure& f : kSampleCutsceneFigures) {
        const std::string name = f.name, shirt = name + "_shirt", trousers = name + "_trousers", skin = name + "_skin";
        members.push_back({name + ".txd", SampleDictionary({{shirt.c_str(), f.shirt}, {trousers.c_str(), f.trousers},
                                                      {skin.c_str(), 0xE0B090FFu}})});
        members.push_back({name + ".dff", WriteModel({HumanoidFigureClump(name, shirt, trousers, skin, nullptr)})});
    }
    for (const SampleTownFigure& f : kSampleTownFigures) {
        const std::string name = f.name, coat = name + "_coat", trousers = name + "_trousers", skin = name + "_skin";
        members.push_back({name + ".txd", SampleDictionary({{coat.c_str(), f.coat}, {trousers.c_str(), f.trousers},
                                                      {skin.c_str(), f.skin}})});
        members.push_back({name + ".dff", WriteModel({HumanoidFigureClump(name, coat, trousers, skin, nullptr)})});
    }
    for (NamedBytes& member : SampleBikeArchiveMembers()) members.push_back(std::move(member));
    for (NamedBytes& member : SampleCarArchiveMembers()) members.push_back(std::move(member));
    for (NamedBytes& member : SampleMowerArchiveMembers()) members.push_back(std::move(member));
    return members;
}

void AddSampleKindRecords(ModelInfoMember& member) {
    // The go-kart: a car without a wheel model (its wheel frames go when it
    // loads), colours from the colour file.
    Fields kart;
    kart.s32(kSampleKartIndex).str(kSampleKart).str(kSampleKart).str("car").str(kSampleKartHandling).str("Go-Kart");
    kart.str("null").str("null").str("null").u32(0).skip().u32(0).u32(0xFFFFFFFFu).f32(0.4f);
    member.Record(formats::modelinfo::kVehicles, {kart}, kSampleKartIndex, kSampleKartIndex);
    AddSampleBikeRecords(member);
    AddSampleCarRecords(member);
    AddSampleMowerRecord(member);

    // The player: the player tree for both his trees. The peds' model
    // range runs from the first ped record to the last before the special
    // characters, so the lowest index comes first.
    Fields player;
    player.s32(kSamplePlayerIndex).str(kSamplePlayer).str("").u32(0).str("Medium").str("PLAYER1");
    player.str(kSamplePrefectProfile);
    player.str("null").str("null").str("null").str("null").u32(1);
    player.str("/Global/Player").str("Act/Player.act").str("/Global/Player").str("Act/Player.act").str("Player");
    member.Record(formats::modelinfo::kPeds, {player}, kSamplePlayerIndex, kSamplePlayerIndex);

    // The town's ambient figure: any number of them may be about at once.
    Fields prefect;
    prefect.s32(kSamplePrefectIndex).str(kSamplePrefect).str("").u32(0).str("Medium").str("PREFECT").str(kSamplePrefectProfile);
    prefect.str("null").str("null").str("null").str("null").u32(0);
    prefect.str("/Global/Saunter").str("Act/Saunter.act").str("/Global/Errands").str("Act/Errands.act").str("Prefect");
    member.Record(formats::modelinfo::kPeds, {prefect}, kSamplePrefectIndex, kSamplePrefectIndex);

    // The drivers and the constable: as many about as the numbers want.
    for (const SampleTownFigure& f : kSampleTownFigures) {
        Fields figure;
        figure.s32(f.index).str(f.name).str("").u32(f.female ? 1 : 0).str("Medium").str(f.type).str(kSampleTownFigureProfile);
        figure.str("null").str("null").str("null").str("null").u32(0);
        figure.str("/Global/Saunter").str("Act/Saunter.act").str("/Global/Errands").str("Act/Errands.act").str(f.name);
        member.Record(formats::modelinfo::kPeds, {figure}, f.index, f.index);
    }

    // The special characters' slots: cutscenes load their figures into
    // them by name, so each starts as an empty model of the slot's name.
    std::vector<Fields> specials;
    for (int i = 0; i < kSampleSpecialChars; ++i) {
        const std::string name = i == 0 ? "spfirst" : i + 1 == kSampleSpecialChars ? "splast" : "spchar" + std::to_string(i);
        Fields special;
        special.s32(kSampleFirstSpecialIndex + i).str(name).str("").u32(0).str("Medium").str("TOWNPERSON");
        special.str(kSamplePrefectProfile);
        special.str("null").str("null").str("null").str("null").u32(1);
        special.str("/Global/Saunter").str("Act/Saunter.act").str("/Global/Errands").str("Act/Errands.act").str(name);
        specials.push_back(special);
    }
    member.Record(formats::modelinfo::kPeds, specials, kSampleFirstSpecialIndex,
                  kSampleFirstSpecialIndex + kSampleSpecialChars - 1);

    member.Record(formats::modelinfo::kAccessories, {NamedEntry(kSampleBackpackIndex, kSampleBackpack, "wearables")}, kSampleBackpackIndex,
                  kSampleBackpackIndex);
    member.Record(formats::modelinfo::kClothes, {NamedEntry(kSampleClothIndex, kSampleCloth, "wearables")}, kSampleClothIndex,
                  kSampleClothIndex);
}

}  // namespace formats
