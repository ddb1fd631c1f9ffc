#pragma once
// The sample scripts: Lua text compiled with the game's own Lua library into
// chunks of this build and packed into the script archive.
#include <cstdint>
#include <string>
#include <vector>

#include "writers/DiscBuilder.h"

namespace tools {

// A compiled chunk of text, named chunkName in its messages; false with the
// compiler's message in error.
bool CompileLua(const std::string& text, const std::string& chunkName, std::vector<uint8_t>& chunk,
                std::string& error);

// Compiles every ".lua" file of the sample scripts (data/scripts beside the
// disc sources) into the script archive.
bool GenerateSampleScripts(DiscBuild& build);

}  // namespace tools
