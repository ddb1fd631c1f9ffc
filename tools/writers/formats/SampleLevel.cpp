/*
 * Builds the sample level in memory and hands it to the disc builder. BuildSampleLevel packs model
 * descriptions into two image pairs, "world" and "default", and places copies of the models in one
 * placement file; the model numbers counted from kFirstModel tie the two together, so descriptions
 * and placements must keep the same base. AddSampleLevelSources reads the level's text files from
 * a host folder. GenerateSampleLevel calls it first, as a check that they exist, and only then
 * writes the built files.
 */
#include "writers/formats/SampleLevel.h"

#include "writers/DiscBuilder.h"
#include "formats/ByteWriter.h"
#include "formats/ModelInfoFile.h"
#include "formats/PlacementFile.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SampleTown.h"

namespace formats {

namespace {
const char* const kModelNames[] = {"trafficcone", "street_lamp", "GarbCanA", "PR_AlleyLamp",
                                   "stop_sign",   "hydro",       "Tulips",   "RMailbox"};
// The models take the numbers from here up, one each. The town's descriptions start at 2100, so
// more than 100 models together with the town would run into them.
constexpr int32_t kFirstModel = 2000;
}  // namespace

std::vector<CachedFile> BuildSampleLevel(int models, int instances, bool withTown) {
    const int32_t noUv[3] = {0, 0, 0};
    const int32_t scrollUv[3] = {1, 0, 2};
    // Two members in the world image: the static models, then a weapon and
    // a path record.
    std::vector<Fields> objects;
    // Past the eight listed names a model is named after its index, so i = 8 gives "Prop8" and a
    // level of thousands still has distinct names.
    for (int i = 0; i < models; ++i) {
        const int n = static_cast<int>(sizeof kModelNames / sizeof kModelNames[0]);
        std::string name = i < n ? kModelNames[i] : "Prop" + std::to_string(i);
        // The cone takes its textures from the props dictionary of the
        // streaming archive.
        objects.push_back(ObjectEntry(static_cast<uint32_t>(i % 6), kFirstModel + i, name, i == 0 ? "props" : "campus",
                                      150.0f, 0x2 | 0x80, 255, i % 3 == 0 ? scrollUv : noUv));
    }
    ModelInfoMember worldObjects;
    // Both bounds are inclusive: six models give 2000 to 2005.
    worldObjects.Record(formats::modelinfo::kObjects, objects, kFirstModel, kFirstModel + models - 1);
    ModelInfoMember extras;
    extras.Record(formats::modelinfo::kWeapons,
                  {WeaponEntry(kSampleSlingshotIndex, kSampleSlingshot, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleBallIndex, kSampleBall, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleFireworkIndex, kSampleFirework, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleBatIndex, kSampleBat, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleBatStumpIndex, kSampleBatStump, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleCameraIndex, kSampleCamera, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleDodgeballIndex, kSampleDodgeball, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleSprayCanIndex, kSampleSprayCan, "weapons", 30.0f, 0, 1),
                   WeaponEntry(kSampleDartIndex, kSampleDart, "weapons", 30.0f, 0, 1)},
                  kSampleSlingshotIndex, kSampleDartIndex);
    extras.Record(formats::modelinfo::kPropAnims, {PAnimEntry(310, kSampleLockerName, kSampleLockerName, "locker", "null", 0, 0, 1)}, 310, 310);
    AddSampleKindRecords(extras);
    extras.Path();
    std::vector<NamedBytes> worldMembers = {{"objects.ide", worldObjects.Build()}, {"extras.ide", extras.Build()}};
    // The town has to join the list before the image is built from it.
    if (withTown) worldMembers.push_back({"town.ide", SampleTownModelInfo()});
    DirImage world = BuildModelInfoImage(worldMembers);

    ModelInfoMember defaults;
    defaults.Record(formats::modelinfo::kItems, {NamedEntry(400, "ticket", "items"), NamedEntry(401, "PCHealth", "items")}, 400, 401);
    DirImage base = BuildModelInfoImage({{"default.ide", defaults.Build()}});

    std::vector<PlacedObject> placed(static_cast<size_t>(instances));
    for (int i = 0; i < instances; ++i) {
        PlacedObject& o = placed[static_cast<size_t>(i)];
        // Goes round the models in turn: 12 instances of 6 models place each one twice. With no
        // models the test avoids a division by zero, and the instances name 2000.
        o.model = kFirstModel + (models > 0 ? i % models : 0);
        o.area = 0.0f;
        // Rows of 50, four units apart: instance 51 stands at x = -96, y = -96. The division for y
        // must stay in integers, or the rows would slope.
        o.pos[0] = static_cast<float>(i % 50) * 4.0f - 100.0f;
        o.pos[1] = static_cast<float>(i / 50) * 4.0f - 100.0f;
        o.pos[2] = 5.0f;
        o.nearDraw = 0.0f;
    }
    PlacedTrigger gate;
    gate.name = "CampusGate";
    gate.pos[2] = 5.0f;
    gate.height = 3.0f;
    std::vector<uint8_t> placement = PlacementBuilder()
                                         .Instances(placed)
                                         .Occlusion({{0, 0, 0, 10, 10, 5, 0}})
                                         .Props({"CampusGate"})
                                         .Triggers({gate})
                                         .Build();

    return {
        {"Config/Ide/default.DIR", base.dir},
        {"Config/Ide/default.IMG", base.img},
        {"Config/Ide/world.DIR", world.dir},
        {"Config/Ide/world.IMG", world.img},
        {kSamplePlacementFile, placement},
    };
}

bool AddSampleLevelSources(const std::string& discSources, std::vector<CachedFile>& files, std::string* missing) {
    for (const char* path : kSampleLevelFiles) {
        CachedFile f{path, {}};
        // Stops at the first unreadable file. Files read before it stay in the list, so after
        // false the list may hold only a part of them.
        if (!ReadHostFile(discSources + "/" + path, f.bytes)) {
            if (missing != nullptr) *missing = path;
            return false;
        }
        files.push_back(std::move(f));
    }
    return true;
}

}  // namespace formats

namespace tools {
bool GenerateSampleLevel(DiscBuild& build) {
    // The level files are copied with the sources; the images they name are
    // written here, so a disc without them would boot into nothing.
    std::vector<formats::CachedFile> sources;
    std::string missing;
    // The texts read here are dropped on return; only success or the missing path matters.
    if (!formats::AddSampleLevelSources(build.Src().string(), sources, &missing)) {
        build.Error(missing + ": missing from " + build.Src().string());
        return false;
    }
    return build.WriteFiles(formats::BuildSampleLevel(6, 12, true));
}
}  // namespace tools
