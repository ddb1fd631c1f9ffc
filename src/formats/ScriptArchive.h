#pragma once
// The script archive: compiled Lua chunks stored as ".lur" members of
// "Scripts/Scripts.DIR" and "Scripts/Scripts.IMG". A script asked for by its
// ".lua" name is looked up by its member name.
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"

namespace formats {

inline constexpr const char* kScriptDirName = "Scripts/Scripts.DIR";
inline constexpr const char* kScriptImageName = "Scripts/Scripts.IMG";

// The archive's member name of a script file: its base name with the final
// "a" of ".lua" turned into "r".
std::string ScriptMemberName(const std::string& fileName);

// The archive of compiled chunks, each named by its member name.
DirImage BuildScriptArchive(const std::vector<NamedBytes>& members);

}  // namespace formats
