#pragma once
// The drawn body of the sample humanoid: a figure of boxes (hips, legs,
// feet, torso, neck, head, arms and hands) whose every box follows one joint
// of the humanoid's skeleton, with the skeleton itself as the animation
// hierarchy its model image carries. Shirt, trousers and skin are three
// materials, drawn in that order.
#include <cstddef>
#include <string>
#include <vector>

#include "formats/CharacterImage.h"
#include "formats/ModelImage.h"

namespace formats {

struct HumanoidFigure {
    ChrLayout layout;  // one bone per joint, in joint order, resting at the joint's offset
    ChrPalette palette;
    ChrSkin skin;      // one single-bone group per box
    ModelHierarchy hierarchy;
    std::vector<std::string> materials;
    size_t triangles = 0;
};

// The figure with its three materials' texture names.
HumanoidFigure BuildHumanoidFigure(const std::string& shirt, const std::string& trousers, const std::string& skin);

// The figure as a model: the body bound to the skeleton, which hangs on a
// frame "Root" below the model's own frame (so that the entity's matrix
// places it); one atomic. triangles (may be null) gets the figure's count.
ModelClump HumanoidFigureClump(const std::string& name, const std::string& shirt, const std::string& trousers,
                               const std::string& skin, size_t* triangles);

// The resting model-space position of a joint (z up, facing +y).
void HumanoidJointRestPosition(int joint, float out[3]);

}  // namespace formats
