#include "engine/render/scenegraph/Texture.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "engine/render/BlockedRendering.h"
#include "base/Timer.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/TexDictionary.h"

#include "host/gx/TPL.h"

CTexture::~CTexture() {
    Destroy();
    if (m_pDictionary) m_pDictionary->RemoveTexture(this);
}

void CTexture::Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t format) {
    m_uWidth = width;
    m_uHeight = height;
    m_uDepth = depth;
    m_uFormat = format;
    m_uNumMips = 1;
    m_uPixelDataSize = 0;
    m_pPixelData = nullptr;
}

void CTexture::SetName(const char* name) {
    std::memset(m_szName, 0, sizeof m_szName);
    if (name) std::strncpy(m_szName, name, sizeof m_szName - 1);
}

void CTexture::SetTexObj(const void* bytes, int kind) {
    switch (kind) {
        case 0: std::memcpy(&m_aTexObj[0], bytes, sizeof(GXTexObj)); break;
        case 1:
            std::memcpy(&m_aTexObj[1], bytes, sizeof(GXTexObj));
            m_uDepth = 2;
            break;
        case 17:
            std::memset(&m_aTexObj[1], 0, sizeof(GXTexObj));
            m_uDepth = 1;
            break;
        default: break;
    }
}

void CTexture::FreePixelData() {
    if (m_pPixelData && (m_uOwnership & (PixelDataOwnership::Copied | PixelDataOwnership::Adopted))) {
        delete[] m_pPixelData;
    }
    m_pPixelData = nullptr;
}

bool CTexture::SetPixelData(uint8_t* data, uint16_t ownership) {
    FreePixelData();
    m_uOwnership = ownership & PixelDataOwnership::Mask;
    switch (ownership) {
        case PixelDataOwnership::Copied:
            if (data) {
                m_pPixelData = new (std::nothrow) uint8_t[m_uPixelDataSize ? m_uPixelDataSize : 1];
                if (!m_pPixelData) {
                    m_uOwnership = 0;
                    return false;
                }
                std::memcpy(m_pPixelData, data, m_uPixelDataSize);
                GXHostTexturesWritten(m_pPixelData, m_uPixelDataSize);
            }
            break;
        case PixelDataOwnership::Borrowed:
        case PixelDataOwnership::Adopted: m_pPixelData = data; break;
        default: break;
    }
    return true;
}

void CTexture::SetImagePixelData(uint8_t* data, uint32_t size) {
    FreePixelData();
    m_uOwnership = 0;
    m_pPixelData = data;
    m_uPixelDataSize = data ? size : 0;
}

void CTexture::Bind() { m_uLastUseTime = CTimer::GetCurrentTimeInMilleseconds(); }

int CTexture::Destroy() {
    if (m_pPixelData && (m_uOwnership & (PixelDataOwnership::Copied | PixelDataOwnership::Adopted))) {
        // The GPU may still read texels bound in the last frames.
        bool recent = CTimer::GetCurrentTimeInMilleseconds() - m_uLastUseTime < 100;
        if (recent) cGu::WaitAndHold();
        else cGu::WaitUntilHeld();
        FreePixelData();
        BlockedRendering::getInstance().releaseGraphics();
    }
    return 1;
}

bool CTexture::CopyTexture(const CTexture* other) {
    if (!other) return false;
    // The source must be a readable image of one or two pictures before
    // anything of this texture changes.
    TPLPalette check;
    if (!TPLBind(&check, other->m_pPixelData, other->m_uPixelDataSize)) return false;
    if (check.numDescriptors < 1 || check.numDescriptors > 2) return false;

    cGu::WaitUntilHeld();
    m_uWidth = other->m_uWidth;
    m_uHeight = other->m_uHeight;
    m_uDepth = other->m_uDepth;
    m_uPixelDataSize = other->m_uPixelDataSize;
    std::memcpy(m_szName, other->m_szName, sizeof m_szName);
    m_uFormat = other->m_uFormat;
    m_uNumMips = other->m_uNumMips;
    bool ok = SetPixelData(other->m_pPixelData, PixelDataOwnership::Copied);
    if (ok) {
        // The texture objects point into the private copy: binding the copy
        // resolves every offset against it. Each object takes its header's
        // wraps, filters and level range, and its palette when it has one.
        TPLPalette pal;
        ok = TPLBind(&pal, m_pPixelData, m_uPixelDataSize);
        if (ok) {
            TPLGetGXTexObjFromPalette(&pal, &m_aTexObj[0], 0);
            if (pal.numDescriptors == 2) TPLGetGXTexObjFromPalette(&pal, &m_aTexObj[1], 1);
        }
    }
    cGu::Release();
    return ok;
}

CTexture* CTexture::Read(const char* name, const char* /*maskName*/) { return Read(name); }

CTexture* CTexture::Read(const char* name) {
    CTexDictionary* current = CTexDictionary::m_current;
    if (!current || !name) return nullptr;
    return current->FindNamedTexture(name);
}

CTexture* InitTexObj(CTexture* tex, void*) {
    if (!tex || !tex->GetPixelData()) return tex;
    TPLPalette pal;
    if (!TPLBind(&pal, tex->GetPixelData(), tex->GetPixelDataSize()) || pal.numDescriptors < 1 ||
        pal.numDescriptors > 2) {
        // An unusable image: the texture draws untextured rather than
        // sampling outside its block.
        tex->SetDepth(0);
        return tex;
    }
    uint32_t n = pal.numDescriptors;
    for (uint32_t e = 0; e < n; ++e) {
        const TPLHeader& h = *pal.descriptors[e].textureHeader;
        GXTexObj* obj = tex->GetTexObj(int(e));
        TPLGetGXTexObjFromPalette(&pal, obj, e);
        if (h.maxLOD > h.minLOD) {
            GXInitTexObjLOD(obj, GX_LIN_MIP_LIN, GX_LINEAR, float(h.minLOD), float(h.maxLOD), h.LODBias, GX_FALSE,
                            GX_TRUE, GX_ANISO_4);
        }
    }
    const TPLHeader& first = *pal.descriptors[0].textureHeader;
    tex->SetDepth(n);
    // The pixel data size stays the size the image was checked against: a
    // figure worked out from the headers and texel sizes would leave out
    // palettes and, for blocks placed elsewhere, run past the image, and a
    // copy of the texture copies that many bytes.
    tex->SetStride(0);
    tex->SetFormat(0xFFFFFFFFu);
    tex->SetWidth(first.width);
    tex->SetHeight(first.height);
    tex->SetNumMips(uint8_t(first.maxLOD - first.minLOD + 1));
    return tex;
}

CTexture* DestroyTexObj(CTexture* tex, void*) {
    delete tex;  // ~CTexture frees owned data under the lock and leaves its list
    return tex;
}
