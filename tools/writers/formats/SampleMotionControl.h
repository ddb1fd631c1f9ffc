#pragma once
// The hidden driver model joint constraints animate: a root and one driver
// joint whose single animation holds the driver still one metre up. Written
// as "ANIM/MOT_CTRL.HXD", its group file, "MODELS/MOT_CTRL.MXD" (read at
// start-up on its own, not from a model list) and its clump
// "MODELS/MOT_CTRL.DFF": a skeleton of the same two joints and nothing drawn.
#include <cstdint>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ModelImage.h"

namespace formats {

constexpr const char* kMotionControlHierarchy = "ANIM/MOT_CTRL";
constexpr const char* kMotionControlHierarchyFile = "ANIM/MOT_CTRL.HXD";
constexpr const char* kMotionControlGroup = "MotCtrl";
constexpr const char* kMotionControlGroupFile = "ANIM/MotCtrl.AGR";
constexpr const char* kMotionControlModel = "MODELS/MOT_CTRL";
constexpr const char* kMotionControlModelFile = "MODELS/MOT_CTRL.MXD";
constexpr const char* kMotionControlClumpFile = "MODELS/MOT_CTRL.DFF";
// The driver joint's height in the held pose.
constexpr float kMotionControlHeight = 1.0f;

struct SampleMotionControl {
    HxdHierarchy hierarchy;
    MxdModel model;
    std::vector<uint8_t> groupFile;
    ModelClump clump;
};
SampleMotionControl BuildSampleMotionControl();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleMotionControl(DiscBuild& build);
}  // namespace tools
