#include "writers/formats/SampleMowerPlacement.h"

#include <string>

#include "writers/DiscBuilder.h"

namespace formats {

namespace {

// The park's ground, a little above which the boost icons stand.
constexpr float kParkZ = 0.1f;

MowerLawn Lawn(float minX, float minY, float maxX, float maxY) {
    MowerLawn lawn;
    lawn.hasSection = true;
    lawn.tl = {minX, maxY, kParkZ};
    lawn.tr = {maxX, maxY, kParkZ};
    lawn.bl = {minX, minY, kParkZ};
    lawn.br = {maxX, minY, kParkZ};
    const float midY = 0.5f * (minY + maxY);
    lawn.player1 = {minX + 1.0f, midY, kParkZ};
    lawn.player2 = {maxX - 1.0f, midY, kParkZ};
    return lawn;
}

}  // namespace

MowerPlacement SampleMowerPlacement() {
    MowerPlacement p;
    p.lawns[0] = Lawn(5.0f, -320.0f, 19.0f, -306.0f);    // the park's north-west corner
    p.lawns[1] = Lawn(78.0f, -322.0f, 90.0f, -308.0f);   // its north-east, inside the trees
    p.lawns[2] = Lawn(32.0f, -372.0f, 46.0f, -358.0f);   // its south, between the stall and the court
    return p;
}

}  // namespace formats

namespace tools {

bool GenerateSampleMowerPlacement(DiscBuild& build) {
    const std::string text = formats::BuildMowerPlacement(formats::SampleMowerPlacement());
    return build.WriteFile(formats::kMowerPlacementFile, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tools
