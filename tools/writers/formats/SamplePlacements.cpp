/*
 * Builds the sample disc's placement data from one slot table, made on first use and shared by
 * both builders. One builder turns the slots into ".ipb" files for the streaming archive, passing
 * over names that begin with "town_". The other turns the listed slots into the records of the
 * slot file, which the generator at the end writes to the disc.
 */
#include "writers/formats/SamplePlacements.h"

#include "writers/DiscBuilder.h"
#include "formats/IplStoreFile.h"
#include "formats/PlacementFile.h"
#include "writers/formats/SampleTown.h"

namespace formats {

namespace {
constexpr int32_t kFirstModel = 2000;  // the sample level's first model
constexpr int kModels = 6;
}  // namespace

const std::vector<SamplePlacementSlot>& SamplePlacementSlots() {
    static const std::vector<SamplePlacementSlot> slots = [] {
        std::vector<SamplePlacementSlot> s = {
            {"campus_hub", {0, 0, 0, 0}, true, 0},
            {"campus_west", {-400, 100, -200, -100}, true, 3},
            {"campus_mid_w", {-200, 100, 0, -100}, true, 3},
            {"campus_mid_e", {0, 100, 200, -100}, true, 3},
            {"campus_east", {200, 100, 400, -100}, true, 3},
        };
        // The town's slots (their files come with the town's models).
        const std::vector<IplSlotRecord> town = SampleTownIplRecords();
        for (size_t i = 0; i < town.size(); ++i) {
            const IplSlotRecord& r = town[i];
            s.push_back({r.name, {r.bounds[0], r.bounds[1], r.bounds[2], r.bounds[3]}, true,
                         SampleTownBuildingsInSlot(static_cast<int>(i)), r.area});
        }
        // Stays last: the slot file leaves out unlisted entries, so one placed earlier would shift
        // the record numbers of those after it.
        s.push_back({"campus_yard", {-150, 450, 150, 150}, false, 2});
        return s;
    }();
    return slots;
}

std::vector<StreamFile> BuildSamplePlacementFiles() {
    std::vector<StreamFile> files;
    int model = 0;
    for (const SamplePlacementSlot& slot : SamplePlacementSlots()) {
        // Matches only at the start of the name; skipped slots do not advance the model counter.
        if (slot.name.rfind("town_", 0) == 0) continue;
        std::vector<PlacedObject> placed;
        const float cx = 0.5f * (slot.bounds[0] + slot.bounds[2]);
        const float cy = 0.5f * (slot.bounds[1] + slot.bounds[3]);
        for (int i = 0; i < slot.instances; ++i) {
            PlacedObject o;
            // The counter runs on across slots: campus_west takes 2000 to 2002, campus_mid_w 2003
            // to 2005, then campus_mid_e starts again at 2000.
            o.model = kFirstModel + (model++ % kModels);
            // In campus_west cx is -300, so its three objects stand at x -310, -300 and -290.
            o.pos[0] = cx + 10.0f * static_cast<float>(i - 1);
            o.pos[1] = cy;
            o.pos[2] = 5.0f;
            // A quarter turn about z for every other instance.
            if (i % 2 == 1) {
                o.rotation[2] = 0.70710677f;
                o.rotation[3] = 0.70710677f;
            }
            placed.push_back(o);
        }
        PlacementBuilder b;
        // A slot without instances, such as campus_hub, still gets a file.
        if (!placed.empty()) b.Instances(placed);
        if (slot.name == "campus_mid_e") b.Points("SV_CampusBench", "");
        files.push_back({slot.name + ".ipb", b.Build(), 0});
    }
    return files;
}

std::vector<uint8_t> BuildSampleIplStore() {
    std::vector<IplSlotRecord> records;
    for (const SamplePlacementSlot& slot : SamplePlacementSlots()) {
        if (!slot.listed) continue;
        IplSlotRecord r;
        r.name = slot.name;
        for (int i = 0; i < 4; ++i) r.bounds[i] = slot.bounds[i];
        r.area = slot.area;
        records.push_back(r);
    }
    return BuildIplStore(records);
}

}  // namespace formats

namespace tools {
bool GenerateSamplePlacementStore(DiscBuild& build) {
    return build.WriteFile(formats::kIplStoreFile, formats::BuildSampleIplStore());
}
}  // namespace tools
