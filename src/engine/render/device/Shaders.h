/*
 * Declares shaders that share one life cycle: bind, setTextures, beginPass and endPass around a
 * draw, then unbind. Unlit_NoTexture stands alone, while the others build on TexturedShader, which
 * keeps the texture pointer that their passes read. The classes differ mainly in beginPass, which
 * sets up the combiner, and in bind, which prepares lighting or the colour channels.
 */
#pragma once
// The fixed-function shader classes bound through ShaderManager.
#include "engine/render/device/Shader.h"

class Unlit_NoTexture : public Shader {
public:
    uint32_t getNumPasses() const override { return 1; }
    uint32_t getNumOfTextures() const override { return 0; }
    uint32_t getDesiredFVF() const override { return 0x5; }
    bool supportsLights() const override { return false; }
    const char* getName() const override { return "Unlit_NoTexture"; }
    int bind() override;
    int unbind() override { return 1; }
    int beginPass(unsigned long pass) override;
};

// Base of the classes that draw one texture: stores it, forgets it on
// unbind and marks it used after each pass.
class TexturedShader : public Shader {
public:
    // A default for single-pass shaders; PreLit_SingleTexture overrides it with a count that can
    // be 0, 1 or 2.
    uint32_t getNumPasses() const override { return 1; }
    uint32_t getNumOfTextures() const override { return 1; }
    uint32_t getDesiredFVF() const override { return 0x7005; }
    bool supportsLights() const override { return true; }
    int bind() override { return 1; }
    int unbind() override {
        // The pointer is borrowed, so it is dropped and not deleted. The texture has to be set
        // again after the next bind.
        m_pTexture = nullptr;
        return 1;
    }
    int endPass() override;
    int setTextures(const CTexture* tex) override {
        // Must outlive the passes drawn with it, since beginPass and endPass read through this
        // pointer. Null is accepted and treated as a texture without a mask.
        m_pTexture = tex;
        return 1;
    }
    using Shader::setTextures;
};

class Unlit_SingleTexture : public TexturedShader {
public:
    const char* getName() const override { return "Unlit_SingleTexture"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
};

// Inherits bind and so turns lighting off as well. Its own pass loads copies of the texture
// objects with the current address mode.
class Lit_TexReconfig : public Unlit_SingleTexture {
public:
    const char* getName() const override { return "Lit_TexReconfig"; }
    int beginPass(unsigned long pass) override;
};

class Lit_SingleTexture : public TexturedShader {
public:
    uint32_t getDesiredFVF() const override { return 0x7003; }
    const char* getName() const override { return "Lit_SingleTexture"; }
    int beginPass(unsigned long pass) override;
};

class Lit_EnvironmentMap : public TexturedShader {
public:
    uint32_t getDesiredFVF() const override { return 0x7007; }
    const char* getName() const override { return "Lit_EnvironmentMap"; }
    int beginPass(unsigned long pass) override;
};

// The one class here whose pass count varies, so callers must ask getNumPasses after setting the
// texture.
class PreLit_SingleTexture : public TexturedShader {
public:
    uint32_t getNumPasses() const override;
    uint32_t getDesiredFVF() const override { return 0x700D; }
    const char* getName() const override { return "PreLit_SingleTexture"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
    int endPass() override;

    // Index of the vertex-colour routine: season × 3 + time class.
    static int VertexColourIndex(int season, float normalizedTime);

private:
    // Written by beginPass and read by endPass, which must know when the second pass is closing.
    uint32_t m_uCurrentPass = 0;
};

class Unlit_SampleTexture : public TexturedShader {
public:
    const char* getName() const override { return "Unlit_SampleTexture"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
};

class Unlit_ShadowCaster : public TexturedShader {
public:
    uint32_t getDesiredFVF() const override { return 0x1; }
    const char* getName() const override { return "Unlit_ShadowCaster"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
};

class Unlit_GlowBeam : public TexturedShader {
public:
    const char* getName() const override { return "Unlit_GlowBeam"; }
    int bind() override;
    int beginPass(unsigned long pass) override;
};
