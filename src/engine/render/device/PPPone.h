#pragma once
// interim(engine/render): the post-processing shader of the full-screen colour
// effects.
// Only its plain form exists yet (texture × vertex colour, no effect
// stages); the effect program comes with the colour-ramp pass.
#include "engine/render/device/Shaders.h"

class PPPone : public TexturedShader {
public:
    const char* getName() const override { return "PPPone"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
};
