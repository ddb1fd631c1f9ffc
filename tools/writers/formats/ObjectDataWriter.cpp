/*
 * Joins three fixed object records with the sample town's own into one table, and hands it to the
 * disc build as a path and its bytes.
 */
#include "writers/formats/ObjectDataWriter.h"

#include "writers/DiscBuilder.h"
#include "writers/formats/SampleTown.h"

namespace formats {

CachedFile BuildSampleObjectData() {
    std::vector<ObjectDataRecord> records(3);
    records[0].model = "trafficcone";
    records[0].hitPoints = 40;
    records[0].targetable = 1;
    records[1].model = "GarbCanA";
    records[1].hitPoints = 120;
    records[1].breakEffectHeight[0] = 0.5f;
    records[1].className = "DAMAGEABLE";
    records[2].model = "stop_sign";
    records[2].hitPoints = 30000;  // cannot be broken
    // The town's records go after the three above, so those keep indices 0 to 2 in the table
    // handed on.
    for (const ObjectDataRecord& r : SampleTownObjectData()) records.push_back(r);
    const std::string text = BuildObjectData(records, {{"RMailbox", "GarbCanA"}});
    // The text's bytes are copied as they are, with no terminator added.
    return {kObjectDataFile, std::vector<uint8_t>(text.begin(), text.end())};
}

}  // namespace formats

namespace tools {
bool GenerateObjectData(DiscBuild& build) {
    const formats::CachedFile f = formats::BuildSampleObjectData();
    return build.WriteFile(f.path, f.bytes);
}
}  // namespace tools
