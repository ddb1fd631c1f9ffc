#pragma once
// The disc path of the character pipeline: geometry palettes, their skin
// files and texture palettes loaded by name, and the small name-keyed cache
// the path can use (its switch starts clear and nothing sets it).
#include <cstdint>
#include <vector>

#include "formats/CharacterImage.h"
#include "host/gx/TPL.h"

// A texture palette read from its file: the bytes and the images bound over
// them.
struct TEXPalette {
    std::vector<uint8_t> bytes;
    TPLPalette tpl;
};

// Binds a texture palette read whole from a file; a missing image (the
// file did not open) or a wrong version is refused with a message.
bool UnpackTexPalette(TEXPalette& pal, const char* what);

struct DiscPalette {
    std::vector<uint8_t> bytes;
    formats::GEOPalette palette;
    std::vector<TEXPalette*> texPalettes;  // owned
};

struct DiscSkin {
    std::vector<uint8_t> bytes;
    formats::SKHeader skin;
};

// Loads the palette fileName and its skin file (the extension replaced by
// "skn"; no full stop: no skin file). Answers the skin (null when there is
// none: a missing skin file is silent) and sets palette (null, with a
// message naming the file, when the palette is missing or corrupt).
DiscSkin* GEOGetPalette(DiscPalette*& palette, const char* fileName);
// The palette file read whole and fixed up, its texture palettes loaded;
// null with a message when it is missing or corrupt.
DiscPalette* LoadGeoPalette(const char* fileName);
// The skin file, or null when absent (silent) or corrupt (message).
DiscSkin* SKNLoadFile(const char* fileName);
TEXPalette* TEXGetPalette(const char* fileName);
// Reads the whole file and unpacks it; null, with a message, when the file
// does not open or is corrupt.
TEXPalette* LoadTexPalette(const char* fileName);
void GeoPaletteFree(DiscPalette*& palette);
void SKNFreeFile(DiscSkin*& skin);
void TexFreeFunc(TEXPalette*& palette);
// The skin-file name for a palette name: "" when the name has no full stop.
void SkinFileName(const char* paletteName, char* out, size_t outSize);

// The cache: nodes of a name copy, the object and a use count.
struct DSCacheNode {
    DSCacheNode* prev = nullptr;
    DSCacheNode* next = nullptr;
    void (*freeFn)(void**) = nullptr;
    char* name = nullptr;
    void* object = nullptr;
    uint16_t uses = 0;
};
struct DSCache {
    DSCacheNode* head = nullptr;
    DSCacheNode* tail = nullptr;
};
extern bool DOCacheInitialized;
extern DSCache g_doCache;

void* DSGetCacheObj(DSCache& cache, const char* name);
DSCacheNode* DSAddCacheNode(DSCache& cache, const char* name, void* object, void (*freeFn)(void**));
DSCacheNode* FindCacheNode(DSCache& cache, const char* name, const void* object);
bool AllocCacheNode(DSCacheNode*& node, const char* name);
void FreeCacheNode(DSCacheNode*& node);

uint32_t Strlen(const char* s);
int Strcmp(const char* a, const char* b);
void Strcpy(char* dst, const char* src);
