#pragma once
// A named list of textures. One dictionary is current at a time; texture
// lookups by name search only that one.
#include <cstdint>

#include "engine/render/scenegraph/NrBase.h"
#include "engine/render/scenegraph/Texture.h"

class IChunkAllocator;

class CTexDictionary {
public:
    enum Kind : uint8_t { KindLoaded = 1, KindHeap = 2 };

    NrBase m_header;
    uint8_t m_bLinked = 0;  // another dictionary's textures were appended
    uint8_t m_kind = 0;
    uint16_t m_numTextures = 0;
    CTextureLink m_textures;  // circular list head

    // A loaded dictionary keeps the block its image was read into (its
    // textures' pixel data lie in it), the host textures made from the
    // image's texture records, and, once relinked, the appended dictionary.
    uint8_t* m_pImage = nullptr;
    IChunkAllocator* m_pImageAllocator = nullptr;  // null: the block is new[]
    CTexture* m_pImageTextures = nullptr;          // new[] array
    CTexDictionary* m_pLinkedDict = nullptr;

    static CTexDictionary* m_current;

    CTexDictionary();
    CTexDictionary(const CTexDictionary&) = delete;
    CTexDictionary& operator=(const CTexDictionary&) = delete;

    // A heap dictionary (kind 2), empty. Null when out of memory.
    static CTexDictionary* Create();
    // A loaded dictionary (kind 1) for an image block: the host dictionary
    // and its textureCount textures (not yet in its list) are separate
    // objects, so the stored record in the block stays as read. The
    // dictionary frees the block (through allocator when given, else
    // delete[]) when destroyed. Null when out of memory; the block then
    // stays the caller's.
    static CTexDictionary* CreateForImage(uint8_t* image, IChunkAllocator* allocator, uint16_t textureCount);
    // Frees the dictionary: 1 done, 0 for null or an unknown kind.
    static int Destroy(CTexDictionary* dict);
    static CTexDictionary* SetCurrent(CTexDictionary* dict) { return m_current = dict; }

    // Appends tex; a texture already in a list is refused (answers false).
    bool AddTexture(CTexture* tex, bool unused = false);
    void RemoveTexture(CTexture* tex);
    CTexture* FindNamedTexture(const char* name) const;
    // The n-th texture from the first; null past the end.
    CTexture* FindTextureAt(int n) const;
    // fn(texture, data) on each texture in order until one answers null.
    void ForAllTextures(CTexture* (*fn)(CTexture*, void*), void* data);
    // Appends other's textures to this list; destroying this dictionary then
    // frees other's image too. Refused (false) for null, itself, a
    // dictionary already linked or one of the other kind.
    bool RelinkTextures(CTexDictionary* other);
    uint16_t GetNumTextures() const { return m_numTextures; }

private:
    ~CTexDictionary();
    CTexture* First() const;
};
