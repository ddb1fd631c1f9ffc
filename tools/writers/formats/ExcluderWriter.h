#pragma once
// Writes "data/excluder.dat", and the sample disc's own.
#include <string>
#include <vector>

#include "formats/ExcluderFile.h"

namespace tools {
class DiscBuild;
}

namespace formats {

// A heading line, then one "type, trigger" pair a line.
std::string WriteExcluderText(const std::vector<ExcluderPair>& pairs);

// The sample town's zones: the yard behind the first block's shops keeps
// everyone out.
std::vector<ExcluderPair> SampleExcluderPairs();

}  // namespace formats

namespace tools {
bool GenerateSampleExcluder(DiscBuild& build);
}
