#pragma once
// The members of a cutscene for the cutscene archive, made from a plan: its
// figures are the sample humanoid (model, the cutscene's own copy of its
// hierarchy, one group named after the cutscene holding each figure's body
// animation and, for a talking figure, its facial one), described by a text
// ".INF" with ".SUB" and ".DAT", or by one binary ".CUT".
#include <string>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/CutsceneFiles.h"

namespace formats {

struct CutscenePlanObject {
    std::string name;
    int cycle = 0;          // the humanoid's cycle it plays (idle, walk, run, turn)
    float seconds = 4.0f;   // its animation's length; cycles are repeated to fill it
    bool facial = false;    // it has a facial animation ("f_" + name)
    bool winter = false;    // a winter model (name + "_W.mxd") is there too
    float at[3] = {0, 0, 0};  // where it stands: its body animation's pelvis is carried there
};

struct CutscenePlan {
    std::string name;
    std::vector<CutscenePlanObject> objects;
    std::vector<CutSubtitle> subtitles;
    std::string cameraPath;  // key-frame text; empty: none
    bool binary = false;     // one ".CUT" instead of ".INF", ".SUB" and ".DAT"
};

// The archive's members for the plan, in a fixed order.
std::vector<NamedBytes> BuildCutsceneMembers(const CutscenePlan& plan);

// Reads a plan from its text form (see data/cuts/); false with error naming
// the file and line.
bool ReadCutscenePlan(const std::string& text, const char* file, CutscenePlan& plan, std::string& error);

}  // namespace formats

namespace tools {
class DiscBuild;
// The cutscene archive from every plan in the "cuts" folder beside the
// source tree (each plan's camera path is the ".DAT" of its name there).
bool GenerateSampleCutscenes(DiscBuild& build);
// The scene tracks' camera flights: each key file of the "cuts/flights"
// folder, checked, as the loose disc file "Cuts/<name>.DAT".
bool GenerateSampleCameraFlights(DiscBuild& build);
}  // namespace tools
