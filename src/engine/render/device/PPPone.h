#pragma once
// The post-processing shader of the full-screen colour effects: one TEV
// program, built from ColourRamp's requests of the frame, that composes
// the colour adjustment, motion blur, depth of field, out-of-focus blur and
// bloom over the effect buffers ColourRamp has loaded into the texture maps
// (0 half-size picture, 1 picture, 2 depth, 3 out-of-focus mask, 6 previous
// picture, 7 motion-blur mask).
#include "engine/render/device/Shaders.h"

class PPPone : public TexturedShader {
public:
    const char* getName() const override { return "PPPone"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
    // TEV stages of the last program built.
    static int ms_iLastStages;
};
