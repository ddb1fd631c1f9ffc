#pragma once
// The sample disc's rigid models and their texture dictionaries: a yard
// shed (a textured front wall under a roof) and a traffic cone prop. Each
// model's geometry is one display object drawn by a one-bone actor.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/AnimGroup.h"
#include "formats/CharacterImage.h"
#include "formats/ModelImage.h"

namespace formats {

// Their names in the streaming archive (SampleStream.h), where the disc
// keeps them.
constexpr const char* kSampleShedModel = "yard_shed.dff";
constexpr const char* kSampleShedTxd = "yard_shed.txd";
constexpr const char* kSampleConeModel = "trafficcone.dff";
constexpr const char* kSamplePropsTxd = "props.txd";
// The locker: a prop animation of the level (outside the town plan).
constexpr const char* kSampleLockerName = "gym_locker";
constexpr const char* kSampleLockerModel = "gym_locker.dff";
constexpr const char* kSampleLockerTxd = "gym_locker.txd";

// The shed: its wall spans x in [-1, 1], y in [0, 1.2] (z = 0) with the
// texture "shed_planks"; its roof x in [-1.2, 1.2], y in [1.2, 1.6] with
// "shed_roof".
ModelClump SampleShed();
// The cone: a triangle with its base x in [-0.5, 0.5] at y = 0 and its tip
// at (0, 1.5), textured "cone_stripes".
ModelClump SampleCone();
// The locker, an animated prop: its body spans x in [-0.4, 0.4], y in
// [0, 1.8] with "locker_paint", its door x in [-0.35, 0.35], y in
// [0.1, 1.7] in front with "locker_door".
ModelClump SampleLocker();
// Texture colours of the samples (0xRRGGBBAA), for picture checks.
constexpr uint32_t kShedPlanks = 0x8C5A2EFFu, kShedRoof = 0x3C4650FFu, kConeOrange = 0xF07818FFu,
                   kConeStripe = 0xF0F0F0FFu;
std::vector<uint8_t> SampleShedDictionary();
std::vector<uint8_t> SamplePropsDictionary();
constexpr uint32_t kLockerPaint = 0x2E6E4AFFu, kLockerDoor = 0x9AA4ACFFu;
std::vector<uint8_t> SampleLockerDictionary();

// The one-bone layout and the display object with float positions that
// every rigid sample model starts from.
void StartOneBoneGeometry(const std::string& name, ChrLayout* layout, ChrDisplayObject* object);

// The actor layout of a geometry drawn by one joint of a skeleton: a bone
// per joint up to it (parents[j] each bone's parent), only that joint's
// drawing the geometry's display object.
std::vector<uint8_t> JointDrawnLayout(const std::string& name, const std::vector<int>& parents, int joint);

// A hierarchy's record of an encoded animation of the first group: its
// name, length, layout flags, reserved size (kept to whole words) and key
// counts; the blend time is the record's default.
HxdAnimation EncodedHxdAnimation(const std::string& name, float length, const EncodedAnim& e);

}  // namespace formats

