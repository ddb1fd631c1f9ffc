// The skinned figures' normals as the GPU reads them: 16-bit normals always
// carry 14 fractional bits, whatever the array's quantise byte says, so the
// writers store a unit normal as 16384. At the positions' 12 bits every
// figure read a quarter-length normal, and each directional light (the
// sky's, a street lamp's) reached it at a quarter of its strength.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/CharacterImage.h"
#include "writers/formats/HumanoidFigure.h"
#include "writers/formats/SampleCharacter.h"

namespace {

// The length of each skin vertex's normal as the GPU reads it.
std::vector<float> NormalLengths(const formats::ChrSkin& skin) {
    std::vector<float> lengths;
    auto add = [&](const formats::ChrSkinVertex& v) {
        double sum = 0.0;
        for (int16_t c : v.n) sum += double(c) * double(c);
        lengths.push_back(float(std::sqrt(sum) / 16384.0));
    };
    for (const formats::ChrOneBoneGroup& g : skin.one)
        for (const formats::ChrSkinVertex& v : g.vertices) add(v);
    for (const formats::ChrTwoBoneGroup& g : skin.two)
        for (const formats::ChrSkinVertex& v : g.vertices) add(v);
    return lengths;
}

TEST(FigureNormals, TheFiguresNormalsReadAsUnitNormals) {
    const formats::HumanoidFigure figure = formats::BuildHumanoidFigure("shirt", "trousers", "skin");
    const formats::SampleCharacter strip = formats::BuildSampleCharacter(12, 6, 6, 0.7f, 1.8f);
    const struct {
        const char* what;
        const formats::ChrSkin& skin;
    } cases[] = {{"the townsfolk's figure", figure.skin}, {"the sample strip", strip.skin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> lengths = NormalLengths(c.skin);
        ASSERT_FALSE(lengths.empty());
        for (float l : lengths) ASSERT_NEAR(l, 1.0f, 0.01f);
    }
}

}  // namespace
