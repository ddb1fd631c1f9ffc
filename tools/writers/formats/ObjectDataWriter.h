#pragma once
// The sample disc's object data table (the format is formats/ObjectData.h).
#include "formats/ByteWriter.h"
#include "formats/ObjectData.h"

namespace formats {

// The sample disc's table, at "Config/Dat/OBJECT.DAT".
CachedFile BuildSampleObjectData();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateObjectData(DiscBuild& build);
}  // namespace tools
