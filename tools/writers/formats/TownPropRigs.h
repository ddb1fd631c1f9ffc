#pragma once
// The skeletons of the town's moving props. A door and a gate swing their
// leaf about a hinge joint, a locker its door, and the crate's body sags
// further at each damage stage. Each rig is a hierarchy ("ANIM/...") with
// its animations in the group file beside it, the skeleton the clump hangs
// below its root, and the animation model naming the hierarchy. The
// animations (each rig's "<directory>/IDLE" its rest pose, which a prop
// starts in):
//   "DOOR/OPEN", "DOOR/CLOSE"   the leaf from shut to fully open and back
//   "LOCKER/OPEN"               the locker's door swung out
//   "CRATE/DAMAGE01" to "CRATE/DAMAGE03"  the body sagging at each stage
//   "town_letterbox/FLAP"       the letterbox's flap lifting and falling back
//   "town_letterbox/OPEN"       the flap sprung open, knocked
#include <string>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ModelImage.h"

namespace tools {
class DiscBuild;
}

namespace formats {

class TownMesh;

struct TownPropRig {
    const char* model;      // the town model
    const char* hierarchy;  // "ANIM/..." without ".HXD"
    const char* group;      // its animation group, the ".AGR" beside it
    const char* animDirectory;  // the model's damage animations' directory
};

// How far a door's or gate's leaf swings open, in radians: as far as a push
// can take it.
constexpr float kTownDoorOpenAngle = 1.7407963f;

// The rig of a town model; null for one that has none.
const TownPropRig* FindTownPropRig(const std::string& model);
// The damage-animation directory a town model's record names.
const char* TownPropAnimDirectory(const std::string& model);

HxdHierarchy TownPropRigHierarchy(const TownPropRig& rig, std::vector<uint8_t>* groupFile);
MxdModel TownPropRigAnimModel(const TownPropRig& rig, const std::string& animModelName);
// The clump: the skeleton hung on a frame below the root; `fixed` drawn by
// the root joint, `moving` by the rig's moving joint (its hinge or body),
// in that joint's own space.
ModelClump TownPropRigClump(const TownPropRig& rig, const TownMesh& fixed, const TownMesh& moving);

}  // namespace formats

namespace tools {

// The rigs' hierarchies and group files.
bool GenerateTownPropRigs(DiscBuild& build);

}  // namespace tools
