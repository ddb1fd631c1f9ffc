/*
 * Holds textures in a circular list threaded through the textures themselves, with the
 * dictionary's own link as head and end marker. Adding, removing and relinking keep three things
 * in step: the links, the count and each texture's pointer back to its dictionary. The kind set at
 * creation decides how Destroy frees the textures: as one array along with their image, or one by
 * one from the heap. Relinking moves another dictionary's textures here and makes this one
 * responsible for destroying it.
 */
#include "engine/render/scenegraph/TexDictionary.h"

#include <new>
#include <strings.h>

#include "base/RelocatableChunk.h"

CTexDictionary* CTexDictionary::m_current = nullptr;

CTexDictionary::CTexDictionary() {
    m_header.m_type = 8;
    // An empty list is a head that points to itself, so linking and unlinking never meet a null
    // neighbour.
    m_textures.m_pNext = &m_textures;
    m_textures.m_pPrev = &m_textures;
}

CTexDictionary::~CTexDictionary() {
    // Keeps name lookups from reaching a dictionary that is gone. The textures are not freed here;
    // Destroy does that first.
    if (m_current == this) m_current = nullptr;
}

CTexDictionary* CTexDictionary::Create() {
    CTexDictionary* dict = new (std::nothrow) CTexDictionary;
    if (dict) dict->m_kind = KindHeap;
    return dict;
}

CTexDictionary* CTexDictionary::CreateForImage(uint8_t* image, IChunkAllocator* allocator, uint16_t textureCount) {
    if (!image) return nullptr;
    CTexDictionary* dict = new (std::nothrow) CTexDictionary;
    if (!dict) return nullptr;
    if (textureCount > 0) {
        dict->m_pImageTextures = new (std::nothrow) CTexture[textureCount];
        // The block is not stored in the dictionary until all allocations have succeeded, so on
        // failure the caller still owns it.
        if (!dict->m_pImageTextures) {
            delete dict;
            return nullptr;
        }
    }
    dict->m_kind = KindLoaded;
    dict->m_pImage = image;
    dict->m_pImageAllocator = allocator;
    return dict;
}

CTexture* CTexDictionary::First() const {
    return m_textures.m_pNext == &m_textures ? nullptr : static_cast<CTexture*>(m_textures.m_pNext);
}

bool CTexDictionary::AddTexture(CTexture* tex, bool) {
    // In a circular list a linked texture has a non-null next, even when it is the only one, so
    // that alone shows membership.
    if (!tex || tex->m_pNext || tex->m_pDictionary) return false;
    tex->m_pPrev = m_textures.m_pPrev;
    tex->m_pNext = &m_textures;
    m_textures.m_pPrev->m_pNext = tex;
    m_textures.m_pPrev = tex;
    tex->m_pDictionary = this;
    ++m_numTextures;
    return true;
}

// Call it on the dictionary that holds tex, because this one's count drops. The texture is not
// freed, and its cleared links let AddTexture take it again.
void CTexDictionary::RemoveTexture(CTexture* tex) {
    if (!tex || !tex->m_pNext) return;
    tex->m_pPrev->m_pNext = tex->m_pNext;
    tex->m_pNext->m_pPrev = tex->m_pPrev;
    tex->m_pNext = tex->m_pPrev = nullptr;
    tex->m_pDictionary = nullptr;
    if (m_numTextures) --m_numTextures;
}

// The first match in list order wins, so after a relink this dictionary's own textures come before
// appended ones of the same name.
CTexture* CTexDictionary::FindNamedTexture(const char* name) const {
    if (!name) return nullptr;
    for (const CTextureLink* l = m_textures.m_pNext; l != &m_textures; l = l->m_pNext) {
        const CTexture* tex = static_cast<const CTexture*>(l);
        if (strcasecmp(tex->GetName(), name) == 0) return const_cast<CTexture*>(tex);
    }
    return nullptr;
}

CTexture* CTexDictionary::FindTextureAt(int n) const {
    if (n < 0) return nullptr;
    const CTextureLink* l = m_textures.m_pNext;
    for (int i = 0; i < n && l != &m_textures; ++i) l = l->m_pNext;
    // Index n = count reaches the list head, which is no texture.
    return l == &m_textures ? nullptr : const_cast<CTexture*>(static_cast<const CTexture*>(l));
}

void CTexDictionary::ForAllTextures(CTexture* (*fn)(CTexture*, void*), void* data) {
    CTextureLink* l = m_textures.m_pNext;
    const int count = m_numTextures;  // the callback may remove textures
    // The count taken at the start bounds the steps. The callback may destroy the texture it is
    // given but not the one after it, whose link is already held.
    for (int i = 0; i < count && l != &m_textures; ++i) {
        // Read the next link first: the callback may destroy the texture.
        CTextureLink* next = l->m_pNext;
        if (!fn(static_cast<CTexture*>(l), data)) return;
        l = next;
    }
}

bool CTexDictionary::RelinkTextures(CTexDictionary* other) {
    // There is room for one linked dictionary, so a second relink is refused, as is appending one
    // that has a link of its own.
    if (!other || other == this || m_pLinkedDict || other->m_pLinkedDict) return false;
    // Destroy frees textures by kind: a list must not mix image-held and
    // heap textures.
    if (other->m_kind != m_kind) return false;
    // A texture's destructor unlinks it through this pointer, so it must name the list that now
    // holds it.
    for (CTextureLink* l = other->m_textures.m_pNext; l != &other->m_textures; l = l->m_pNext) {
        static_cast<CTexture*>(l)->m_pDictionary = this;
    }
    // Splices the whole chain at the tail: A, B plus C, D gives A, B, C, D. An empty list is
    // skipped because its first and last would be other's own head.
    if (other->m_textures.m_pNext != &other->m_textures) {
        CTextureLink* first = other->m_textures.m_pNext;
        CTextureLink* last = other->m_textures.m_pPrev;
        m_textures.m_pPrev->m_pNext = first;
        first->m_pPrev = m_textures.m_pPrev;
        last->m_pNext = &m_textures;
        m_textures.m_pPrev = last;
        other->m_textures.m_pNext = other->m_textures.m_pPrev = &other->m_textures;
    }
    m_numTextures = uint16_t(m_numTextures + other->m_numTextures);
    other->m_numTextures = 0;
    m_bLinked = 1;
    // From here other belongs to this dictionary and is deleted by its Destroy; the caller must
    // not destroy it separately.
    m_pLinkedDict = other;
    return true;
}

int CTexDictionary::Destroy(CTexDictionary* dict) {
    if (!dict) return 0;
    if (dict->m_kind == KindLoaded) {
        // Textures inside an image go with the image, not one by one; they
        // own no pixel data of their own.
        CTexDictionary* linked = dict->m_bLinked == 1 ? dict->m_pLinkedDict : nullptr;
        // Detaches every texture, including appended ones that live in the linked dictionary's
        // array. When that array is deleted later, their destructors then do not reach back into
        // this deleted dictionary.
        for (CTextureLink* l = dict->m_textures.m_pNext; l != &dict->m_textures;) {
            CTextureLink* next = l->m_pNext;
            CTexture* tex = static_cast<CTexture*>(l);
            tex->m_pNext = tex->m_pPrev = nullptr;
            tex->m_pDictionary = nullptr;
            l = next;
        }
        // Copied out because the dictionary is deleted before the block is freed.
        uint8_t* image = dict->m_pImage;
        IChunkAllocator* allocator = dict->m_pImageAllocator;
        // Textures of this image that another list holds leave it first.
        delete[] dict->m_pImageTextures;
        delete dict;
        if (linked) Destroy(linked);
        // The block goes last, after the texture objects whose pixel data lies in it.
        ChunkFree(image, allocator);
        return 1;
    }
    if (dict->m_kind == KindHeap) {
        for (CTextureLink* l = dict->m_textures.m_pNext; l != &dict->m_textures;) {
            CTextureLink* next = l->m_pNext;
            // The destructor unlinks the texture through the dictionary, so the dictionary must
            // still exist here. Appended textures are in this list too and go the same way.
            DestroyTexObj(static_cast<CTexture*>(l), nullptr);
            l = next;
        }
        CTexDictionary* linked = dict->m_bLinked == 1 ? dict->m_pLinkedDict : nullptr;
        delete dict;
        // Its textures were moved out by the relink, so this mainly frees the dictionary object
        // itself.
        if (linked) Destroy(linked);
        return 1;
    }
    // A dictionary whose kind was never set has kind 0 and ends here with nothing freed.
    return 0;
}
