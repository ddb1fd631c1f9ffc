#pragma once
// The sample disc's placement store: the campus cut into placement slots,
// one placement file each in the streaming archive, and the slot file that
// gives their rectangles. Slot 0 holds nothing; slots 1 to 4 lie side by
// side along x; the town's slots follow (see SampleTown.h); the yard's file
// is in the archive but not in the slot file, so the game measures it on
// start-up.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"

namespace formats {

struct SamplePlacementSlot {
    std::string name;
    float bounds[4];  // left, top, right, bottom
    bool listed;      // in the slot file
    int instances;    // object instances it places (the town: its buildings)
    int area = 0;
};

// The slots in slot-file order (unlisted ones last).
const std::vector<SamplePlacementSlot>& SamplePlacementSlots();
// One placement file (".ipb") per slot, for the streaming archive.
std::vector<StreamFile> BuildSamplePlacementFiles();
std::vector<uint8_t> BuildSampleIplStore();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSamplePlacementStore(DiscBuild& build);
}  // namespace tools
