#pragma once
// The script archive: Lua text compiled with the game's own Lua library into
// chunks of this build, stored as ".lur" members of "Scripts/Scripts.DIR" and
// "Scripts/Scripts.IMG".
#include <string>
#include <vector>

#include "writers/DiscBuilder.h"
#include "formats/ArchiveWriters.h"

namespace formats {

// A compiled chunk of text, named chunkName in its messages; false with the
// compiler's message in error.
bool CompileLua(const std::string& text, const std::string& chunkName, std::vector<uint8_t>& chunk,
                std::string& error);
// The archive's member name of a script file: its base name with the final
// "a" of ".lua" turned into "r".
std::string ScriptMemberName(const std::string& fileName);

}  // namespace formats

namespace tools {
// Compiles every ".lua" file of the sample scripts (data/scripts beside the
// disc sources) into the script archive.
bool GenerateSampleScripts(DiscBuild& build);
}  // namespace tools
