/*
 * Creates a fixed set of folders through DiscBuild::MakeDir, trying each one even after a failure
 * and returning false if one failed.
 */
#include "DiscLayout.h"

namespace tools {

bool GenerateDiscLayout(DiscBuild& build) {
    static const char* const kFolders[] = {
        "Act",   "ANIM",   "Audio/Wii", "Coll",    "Config/Dat", "Config/Extra", "Cuts",
        "Dat",   "Models", "Movies",    "Props",   "Scripts",    "Stream",       "TXD",
    };
    bool ok = true;
    for (const char* folder : kFolders) ok = build.MakeDir(folder) && ok;
    return ok;
}

}  // namespace tools
