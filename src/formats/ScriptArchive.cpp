/*
 * Turns script file names into archive member names and hands compiled chunks to the shared
 * directory image builder.
 */
#include "formats/ScriptArchive.h"

namespace formats {

std::string ScriptMemberName(const std::string& fileName) {
    std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    if (!name.empty()) name.back() = 'r';
    return name;
}

DirImage BuildScriptArchive(const std::vector<NamedBytes>& members) { return BuildDirImage(members); }

}  // namespace formats
