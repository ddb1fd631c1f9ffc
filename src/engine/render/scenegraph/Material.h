#pragma once
// A material gives triangles a texture (or, until resolved, the texture's
// name) and a colour.
#include <cstdint>

#include "host/gx/GX.h"

class CTexture;

struct RGBA {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

class CMaterial {
public:
    enum : uint8_t { FlagTextureResolved = 0x01, FlagNameOwned = 0x02 };

    CMaterial() = default;
    CMaterial(const CMaterial& src) { *this = src; }
    CMaterial& operator=(const CMaterial& src);
    ~CMaterial();

    // Resolves the texture name in the current dictionary; a missing name
    // stays for the next fix-up.
    void FixUp();
    // Sends the material colour and binds the shader for this material.
    void bind(bool prelit);
    // The colour bind gives both lighting channels: white with the
    // material's alpha unless material colours apply.
    GXColor ChannelColour() const;

    CTexture* GetTexture() const { return (m_flags & FlagTextureResolved) ? m_texture : nullptr; }
    const char* GetTextureName() const { return (m_flags & FlagTextureResolved) ? nullptr : m_name; }
    // A name to resolve later; copied when owned is set.
    bool SetTextureName(const char* name, bool owned);
    void SetTexture(CTexture* tex);

    static bool sm_bApplyMatColor;

    union {
        CTexture* m_texture;
        char* m_name = nullptr;
    };
    uint8_t m_flags = 0;
    RGBA m_colour;

private:
    void FreeName();
};

class CMaterialList {
public:
    CMaterial* m_pMaterials = nullptr;
    uint32_t m_numMaterials = 0;

    ~CMaterialList() { Clean(); }
    // Answers false (list unchanged) when the array cannot be allocated.
    bool SetNumMaterials(uint32_t n);
    CMaterial* pMaterial(uint32_t i) const { return i < m_numMaterials ? &m_pMaterials[i] : nullptr; }
    void FixUp();
    void Clean();
};
