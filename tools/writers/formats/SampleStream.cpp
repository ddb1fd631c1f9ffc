#include "writers/formats/SampleStream.h"

#include "writers/DiscBuilder.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/StreamArchiveWriter.h"

namespace tools {

bool GenerateSampleStreamArchive(DiscBuild& build) {
    const formats::StreamArchive archive = formats::BuildStreamArchive({
        {"yard_shed.dff", formats::WriteModel({formats::SampleShed()}), 0},
        {"trafficcone.dff", formats::WriteModel({formats::SampleCone()}), 0},
        {"campus.col", formats::BuildSampleCollision().at(0).bytes, 0},
    });
    bool ok = build.WriteFile("Stream/World.dir", archive.dir);
    ok = build.WriteFile("Stream/world.img", archive.img) && ok;
    return ok;
}

}  // namespace tools
