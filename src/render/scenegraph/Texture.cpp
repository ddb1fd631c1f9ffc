/*
 * Manages a texture's pixel block, its colour and mask GX objects and its name. SetPixelData
 * records who owns the block, and that ownership decides whether it is freed later. InitTexObj
 * turns a raw TPL block into ready texture objects and derived sizes; CopyTexture duplicates such
 * a block and points new objects into the copy. Bind stamps the time that Destroy uses to choose
 * how to wait for the GPU before freeing.
 */
#include "render/scenegraph/Texture.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "core/BlockedRendering.h"
#include "core/Timer.h"
#include "render/device/Gu.h"
#include "render/scenegraph/TexDictionary.h"
#include "render/scenegraph/Tpl.h"

// Pixels go first, then the dictionary is told to remove the texture so that it does not keep a
// dead entry.
CTexture::~CTexture() {
    Destroy();
    if (m_pDictionary) m_pDictionary->RemoveTexture(this);
}

// Drops the pixel pointer without freeing it, so an owned block must be released before this call.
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
    // Copies at most size - 1 characters over zeroed bytes, so a long name is cut but still
    // terminated; null gives an empty name.
    if (name) std::strncpy(m_szName, name, sizeof m_szName - 1);
}

// Kind 0 sets the colour object, 1 adds the mask and 17 clears it without reading bytes; the last
// two also update the depth.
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
    // Borrowed blocks are not deleted here, only forgotten.
    if (m_pPixelData && (m_uOwnership & (PixelDataOwnership::Copied | PixelDataOwnership::Adopted))) {
        delete[] m_pPixelData;
    }
    m_pPixelData = nullptr;
}

bool CTexture::SetPixelData(uint8_t* data, uint16_t ownership) {
    // Runs before the new ownership is stored, because the old flags decide whether the old block
    // is deleted.
    FreePixelData();
    m_uOwnership = ownership & PixelDataOwnership::Mask;
    switch (ownership) {
        case PixelDataOwnership::Copied:
            if (data) {
                // m_uPixelDataSize must be set beforehand, as it gives both the allocation and the
                // copy length.
                m_pPixelData = new (std::nothrow) uint8_t[m_uPixelDataSize ? m_uPixelDataSize : 1];
                if (!m_pPixelData) {
                    m_uOwnership = 0;
                    return false;
                }
                std::memcpy(m_pPixelData, data, m_uPixelDataSize);
            }
            break;
        case PixelDataOwnership::Borrowed:
        case PixelDataOwnership::Adopted: m_pPixelData = data; break;
        default: break;
    }
    return true;
}

void CTexture::Bind() { m_uLastUseTime = CTimer::GetCurrentTimeInMilleseconds(); }

int CTexture::Destroy() {
    if (m_pPixelData && (m_uOwnership & (PixelDataOwnership::Copied | PixelDataOwnership::Adopted))) {
        // The GPU may still read texels bound in the last frames.
        bool recent = CTimer::GetCurrentTimeInMilleseconds() - m_uLastUseTime < 100;
        // Bound at 1000 and destroyed at 1050, the texture counts as recent; at 1100 it no longer
        // does.
        bool held = recent ? cGu::WaitAndHold() : cGu::WaitUntilHeld();
        FreePixelData();
        if (held) BlockedRendering::getInstance().releaseGraphics();
    }
    return 1;
}

bool CTexture::CopyTexture(const CTexture* other) {
    if (!other) return false;
    tpl::Info src;
    if (!tpl::Read(other->m_pPixelData, other->m_uPixelDataSize, src)) return false;

    // The copy is laid out canonically: table after the header, headers
    // after the table, texels on the next 32-byte boundary.
    tpl::Info dst = src;
    uint32_t n = src.imageCount;
    // One image puts its texels at RoundUp32(56) = 64; two put their headers at 28 and 64 and the
    // first texels at RoundUp32(100) = 128.
    dst.tableOffset = tpl::kHeaderSize;
    dst.images[0].headerOffset = tpl::kHeaderSize + tpl::kTableEntrySize * n;
    dst.images[0].texelOffset = tpl::RoundUp32(tpl::kHeaderSize + (tpl::kTableEntrySize + tpl::kImageHeaderSize) * n);
    if (n == 2) {
        dst.images[1].headerOffset = dst.images[0].headerOffset + tpl::kImageHeaderSize;
        // The guard keeps the unsigned difference from wrapping when the second image's texels are
        // stored first.
        uint32_t gap = src.images[1].texelOffset > src.images[0].texelOffset
                           ? src.images[1].texelOffset - src.images[0].texelOffset
                           : 0;
        dst.images[1].texelOffset = dst.images[0].texelOffset + tpl::RoundUp32(gap);
    }
    // A source that is not laid out that way would leave the copied objects
    // pointing past the copy.
    for (uint32_t i = 0; i < n; ++i) {
        // The 64-bit sums cannot wrap, and failing here leaves this texture untouched.
        if (uint64_t(dst.images[i].headerOffset) + tpl::kImageHeaderSize > other->m_uPixelDataSize) return false;
        if (uint64_t(dst.images[i].texelOffset) + dst.images[i].TexelSize() > other->m_uPixelDataSize) return false;
    }

    bool held = cGu::WaitUntilHeld();
    m_uWidth = other->m_uWidth;
    m_uHeight = other->m_uHeight;
    m_uDepth = other->m_uDepth;
    // Must precede SetPixelData, which sizes the new block from it.
    m_uPixelDataSize = other->m_uPixelDataSize;
    std::memcpy(m_szName, other->m_szName, sizeof m_szName);
    m_uFormat = other->m_uFormat;
    m_uNumMips = other->m_uNumMips;
    bool ok = SetPixelData(other->m_pPixelData, PixelDataOwnership::Copied);
    if (ok) {
        // Header fields of the headers at their new places.
        if (n == 2) {
            // Headers are taken from the source block, since writing one into the copy may overlap
            // the other's old place.
            std::memmove(m_pPixelData + dst.images[1].headerOffset, other->m_pPixelData + src.images[1].headerOffset,
                         tpl::kImageHeaderSize);
        }
        std::memmove(m_pPixelData + dst.images[0].headerOffset, other->m_pPixelData + src.images[0].headerOffset,
                     tpl::kImageHeaderSize);
        // The moved headers still hold the source's texel offsets; rewriting them lets the copy be
        // parsed on its own.
        tpl::WriteOffsets(m_pPixelData, dst);
        tpl::InitTexObj(&m_aTexObj[0], m_pPixelData, dst.images[0]);
        if (n == 2) tpl::InitTexObj(&m_aTexObj[1], m_pPixelData, dst.images[1]);
    }
    if (held) cGu::Release();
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
    tpl::Info info;
    uint8_t* data = tex->GetPixelData();
    if (!tpl::Read(data, tex->GetPixelDataSize(), info)) {
        // An unusable image: the texture draws untextured rather than
        // sampling outside its block.
        tex->SetDepth(0);
        return tex;
    }
    uint32_t total = tpl::kHeaderSize;
    uint32_t texels = 0;
    for (uint32_t e = 0; e < info.imageCount; ++e) {
        const tpl::ImageInfo& img = info.images[e];
        GXTexObj* obj = tex->GetTexObj(int(e));
        tpl::InitTexObj(obj, data, img);
        uint32_t levels = img.Levels();
        if (levels >= 2) {
            // Mipmapped images replace the header's filters, set just above, with trilinear
            // filtering and 4x anisotropy.
            GXInitTexObjLOD(obj, GX_LIN_MIP_LIN, GX_LINEAR, float(img.minLod), float(img.maxLod), img.lodBias,
                            GX_FALSE, GX_TRUE, GX_ANISO_4);
        }
        // Two images without palettes total 12 + 2 * 44 = 100, which rounds up to 128 before the
        // texels are added.
        total += tpl::kTableEntrySize + (img.headerOffset ? tpl::kImageHeaderSize : 0) +
                 (img.paletteOffset ? tpl::kPaletteHeaderSize : 0);
        uint32_t size = img.TexelSize();
        texels += (info.imageCount == 2 && e == 0) ? tpl::RoundUp32(size) : size;
    }
    tex->SetDepth(info.imageCount);
    tex->SetPixelDataSize(tpl::RoundUp32(total) + texels);
    tex->SetStride(0);
    tex->SetFormat(0xFFFFFFFFu);
    tex->SetWidth(info.images[0].width);
    tex->SetHeight(info.images[0].height);
    tex->SetNumMips(uint8_t(info.images[0].Levels()));
    return tex;
}
