/*
 * A material holds either a texture name or a resolved texture in one union, and
 * FlagTextureResolved tells which is live. Whatever changes it first frees a name the material
 * owns, then writes the union. Drawing turns the colour and the texture into GX channel colours
 * and a shader choice. A material list resizes by copying its materials into a fresh array.
 */
#include "engine/render/scenegraph/Material.h"

#include <cstring>
#include <new>

#include "host/gx/GX.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Texture.h"

bool CMaterial::sm_bApplyMatColor = true;

CMaterial::~CMaterial() { FreeName(); }

void CMaterial::FreeName() {
    // Once resolved, the union holds a texture pointer, which must be neither deleted nor cleared
    // as if it were a name.
    if (!(m_flags & FlagTextureResolved) && (m_flags & FlagNameOwned)) delete[] m_name;
    if (!(m_flags & FlagTextureResolved)) m_name = nullptr;
    m_flags &= uint8_t(~FlagNameOwned);
}

CMaterial& CMaterial::operator=(const CMaterial& src) {
    if (this == &src) return *this;
    FreeName();
    m_texture = (src.m_flags & FlagTextureResolved) ? src.m_texture : nullptr;
    m_flags = uint8_t(src.m_flags & ~FlagNameOwned);
    m_colour = src.m_colour;
    // An unresolved name is copied even when the source only borrowed it, so two materials do not
    // share one owned string.
    if (!m_texture && m_flags == 0 && !(src.m_flags & FlagTextureResolved) && src.m_name) {
        SetTextureName(src.m_name, true);
    }
    return *this;
}

bool CMaterial::SetTextureName(const char* name, bool owned) {
    FreeName();
    m_flags &= uint8_t(~FlagTextureResolved);
    if (!name) return true;
    if (!owned) {
        m_name = const_cast<char*>(name);
        return true;
    }
    size_t len = std::strlen(name);
    char* copy = new (std::nothrow) char[len + 1];
    if (!copy) return false;
    std::memcpy(copy, name, len + 1);
    m_name = copy;
    m_flags |= FlagNameOwned;
    return true;
}

void CMaterial::SetTexture(CTexture* tex) {
    FreeName();
    m_texture = tex;
    m_flags |= FlagTextureResolved;
}

void CMaterial::FixUp() {
    if (m_flags & FlagTextureResolved) return;
    CTexture* tex = CTexture::Read(m_name);
    if (!tex) return;
    // Read needed the name, so it is freed only now, before the texture overwrites it in the
    // union.
    FreeName();
    m_texture = tex;
    m_flags |= FlagTextureResolved;
}

GXColor CMaterial::ChannelColour() const {
    GXColor colour{m_colour.red, m_colour.green, m_colour.blue, m_colour.alpha};
    if (!sm_bApplyMatColor) colour.r = colour.g = colour.b = 255;
    return colour;
}

void CMaterial::bind(bool prelit) {
    GXColor colour = ChannelColour();
    GXSetChanMatColor(GX_COLOR0A0, colour);
    GXSetChanMatColor(GX_COLOR1A1, colour);
    SHADERTYPES type = !GetTexture() ? SHADER_UNLIT_NOTEXTURE
                       : prelit      ? SHADER_PRELIT_SINGLETEXTURE
                                     : SHADER_LIT_SINGLETEXTURE;
    ShaderManager::getInstance()->bind(type);
}

bool CMaterialList::SetNumMaterials(uint32_t n) {
    CMaterial* fresh = nullptr;
    if (n) {
        fresh = new (std::nothrow) CMaterial[n];
        if (!fresh) return false;
        // Growing from 2 to 5 copies 2 materials and leaves 3 at their defaults; shrinking from 5
        // to 2 copies the first 2.
        for (uint32_t i = 0; i < n && i < m_numMaterials; ++i) fresh[i] = m_pMaterials[i];
    }
    delete[] m_pMaterials;
    m_pMaterials = fresh;
    m_numMaterials = n;
    return true;
}

void CMaterialList::FixUp() {
    for (uint32_t i = 0; i < m_numMaterials; ++i) m_pMaterials[i].FixUp();
}

void CMaterialList::Clean() {
    delete[] m_pMaterials;
    m_pMaterials = nullptr;
    m_numMaterials = 0;
}
