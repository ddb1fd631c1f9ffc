#pragma once
// A texture: one console TPL image with up to two GX texture objects, the
// colour image and an optional alpha mask (read from its green channel).
#include <cstdint>

#include "host/gx/GX.h"

class CTexDictionary;

// The links every texture carries for its dictionary's circular list; the
// dictionary's list head is a bare link.
struct CTextureLink {
    CTextureLink* m_pNext = nullptr;
    CTextureLink* m_pPrev = nullptr;
};

class CTexture : public CTextureLink {
public:
    struct PixelDataOwnership {
        enum : uint16_t { Copied = 1, Borrowed = 2, Adopted = 4, Mask = 7 };
    };

    CTexture() = default;
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    void Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t format);

    void SetWidth(uint32_t w) { m_uWidth = w; }
    void SetHeight(uint32_t h) { m_uHeight = h; }
    void SetDepth(uint32_t d) { m_uDepth = d; }
    void SetStride(uint16_t s) { m_uStride = s; }
    void SetFormat(uint32_t f) { m_uFormat = f; }
    void SetNumMips(uint8_t n) { m_uNumMips = n; }
    void SetName(const char* name);
    void SetPixelDataSize(uint32_t size) { m_uPixelDataSize = size; }

    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetHeight() const { return m_uHeight; }
    uint32_t GetDepth() const { return m_uDepth; }
    uint16_t GetStride() const { return m_uStride; }
    uint16_t GetOwnership() const { return m_uOwnership; }
    uint32_t GetFormat() const { return m_uFormat; }
    uint8_t GetNumMips() const { return m_uNumMips; }
    const char* GetName() const { return m_szName; }
    uint8_t* GetPixelData() const { return m_pPixelData; }
    uint32_t GetPixelDataSize() const { return m_uPixelDataSize; }
    uint32_t GetLastUseTime() const { return m_uLastUseTime; }
    // Object 1 (the mask) when mask is non-zero, else object 0.
    const GXTexObj* GetTexObj(int mask) const { return &m_aTexObj[mask ? 1 : 0]; }
    GXTexObj* GetTexObj(int mask) { return &m_aTexObj[mask ? 1 : 0]; }
    // True when the texture carries a separate alpha image.
    bool HasAlphaTexture() const { return m_uDepth >= 2; }

    // kind 0: bytes become object 0; 1: object 1 (two images); 17: object 1
    // cleared (one image).
    void SetTexObj(const void* bytes, int kind);
    // ownership 1 copies data (m_uPixelDataSize bytes), 2 borrows, 4 adopts a
    // new[] block; the data held before is freed when it was owned. Answers
    // false when a copy could not be allocated (the texture then has none).
    bool SetPixelData(uint8_t* data, uint16_t ownership);
    // Points the texture at its image inside a loaded dictionary's block
    // (size bytes): ownership 0, the block goes with the dictionary.
    void SetImagePixelData(uint8_t* data, uint32_t size);
    // Marks the texture used now.
    void Bind();
    // Frees owned pixel data under the graphics lock. Answers 1.
    int Destroy();
    // Takes a private copy of other's image and rebuilds the texture objects
    // over it. Answers false (texture unchanged) when other is null or its
    // image is not a well-formed TPL image.
    bool CopyTexture(const CTexture* other);

    // The texture of that name in the current dictionary (letter case
    // ignored); null when none is current or none matches.
    static CTexture* Read(const char* name, const char* maskName);
    static CTexture* Read(const char* name);

    CTexDictionary* m_pDictionary = nullptr;  // the dictionary whose list holds it

private:
    void FreePixelData();

    char m_szName[32] = {};
    GXTexObj m_aTexObj[2] = {};
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    uint32_t m_uDepth = 0;
    uint16_t m_uStride = 0;
    uint16_t m_uOwnership = 0;
    uint32_t m_uFormat = 0;
    uint8_t m_uNumMips = 0;
    uint8_t* m_pPixelData = nullptr;
    uint32_t m_uLastUseTime = 0;
    uint32_t m_uPixelDataSize = 0;
};

// Sets up a texture over its TPL image (the per-texture step after a
// dictionary loads): texture objects, image count, sizes and mip count.
// The image is checked against the texture's pixel data size first, which
// it keeps; an unusable one leaves the texture without images. Answers the
// texture.
CTexture* InitTexObj(CTexture* tex, void* data);

// Destroys a heap texture: its owned pixel data, then the texture. Answers
// the texture pointer it was given (a continue answer for ForAllTextures).
CTexture* DestroyTexObj(CTexture* tex, void* data);
