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

// A worn part of the figure: its boxes in one material, laid out in bands of
// the texture's rows from the top, so that one picture says which of them
// are cloth and which skin: the body and upper arms show the cloth band,
// the forearms their own band (a sleeve or bare), the neck, head and hands
// the skin band. The legs, feet, a hat, a wrist's band and a hair style
// show the cloth band only.
enum class HumanoidPart { kUpperBody, kLegs, kFeet, kHat, kLeftWrist, kRightWrist, kHair };
constexpr float kHumanoidBandHeight = 1.0f / 3.0f;
constexpr float kHumanoidClothBand = 0.0f, kHumanoidForearmBand = 1.0f / 3.0f, kHumanoidSkinBand = 2.0f / 3.0f;

// A model of one worn part: one skinned atomic on the figure's skeleton, its
// one material the texture named.
ModelClump HumanoidPartClump(const std::string& name, HumanoidPart part, const std::string& texture);

// The resting model-space position of a joint (z up, facing +y).
void HumanoidJointRestPosition(int joint, float out[3]);

}  // namespace formats
