#pragma once
// The shader interface: one fixed-function set-up of the texture
// environment, colour channels and texture generators per class.
#include <cstdint>

#include "host/gx/GX.h"

class CTexture;

enum SHADERTYPES : int {
    SHADER_UNLIT_NOTEXTURE = 0,
    SHADER_LIT_SINGLETEXTURE = 1,
    SHADER_PRELIT_SINGLETEXTURE = 2,
    SHADER_LIT_TEXRECONFIG = 3,
    SHADER_EMPTY4 = 4,
    SHADER_UNLIT_SINGLETEXTURE = 5,
    SHADER_EMPTY6 = 6,
    SHADER_PPPONE = 7,
    SHADER_LIT_ENVIRONMENTMAP = 8,
    SHADER_UNLIT_SAMPLETEXTURE = 9,
    SHADER_UNLIT_SHADOWCASTER = 10,
    SHADER_UNLIT_GLOWBEAM = 11,
    SHADER_NONE = 12,
};

class Shader {
public:
    virtual uint32_t getNumPasses() const = 0;
    virtual uint32_t getNumOfTextures() const = 0;
    virtual uint32_t getDesiredFVF() const = 0;
    virtual bool supportsLights() const = 0;
    virtual const char* getName() const = 0;
    virtual int bind() = 0;
    virtual int unbind() = 0;
    // 1: draw this pass; -1: skip it.
    virtual int beginPass(unsigned long pass) = 0;
    virtual int endPass() { return -1; }
    virtual int setTextures(const CTexture*) { return 0; }
    virtual int setTextures(const CTexture*, const CTexture*) { return 0; }
    virtual void setMaskTexture(bool mask) { m_bMaskTexture = mask; }
    virtual void setTexMapStageIndex(unsigned long stage) { m_uTexMapStageIndex = static_cast<uint32_t>(stage); }
    virtual ~Shader() = default;

    const CTexture* getTexture() const { return m_pTexture; }
    bool getMaskTexture() const { return m_bMaskTexture; }
    uint32_t getTexMapStageIndex() const { return m_uTexMapStageIndex; }

    // Loads the texture's colour object into map stage (and its mask object
    // into stage + 1); without a texture, disables the map of TEV stage stage.
    static void setTextureStage(const CTexture* tex, unsigned long stage);

    static bool m_bRenderOnlyOpaque;
    static bool m_bRenderOnlyAlpha;
    static bool m_bDualAlphaPass;
    static GXColor m_oAmbientLight;

protected:
    uint32_t m_uTexMapStageIndex = 0;
    bool m_bMaskTexture = false;
    const CTexture* m_pTexture = nullptr;
};
