/*
 * Loads character files by name into heap objects, each holding the raw bytes together with the
 * structure built over them. A geometry palette pulls in its texture palettes while it loads, and
 * its skin file is found by changing the extension. While the cache switch is set, a lookup comes
 * before each load and a new object goes into the cache, which then holds the function that frees
 * it. While it is clear, each geometry palette frees the texture palettes it loaded.
 */
#include "engine/render/character/CharacterFiles.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/ByteReader.h"
#include "base/FileMgr.h"

bool DOCacheInitialized = false;
DSCache g_doCache;

namespace {

// The whole file, or false (quietly when missing is allowed).
bool ReadWhole(const char* fileName, std::vector<uint8_t>& out, bool quietWhenMissing) {
    out.clear();
    // A null name skips the open and takes the same path as a file that did not open.
    int handle = fileName ? CFileMgr::OpenFile(fileName, "rb") : 0;
    if (handle == 0) {
        if (!quietWhenMissing)
            std::fprintf(stderr, "%s: could not open (%s)\n", fileName ? fileName : "(no name)",
                         fileName ? CFileMgr::OpenFailure(fileName).c_str() : "no name");
        return false;
    }
    int size = CFileMgr::GetFileSize(handle);
    bool ok = size > 0;
    // A size of 33 reserves 64 bytes, reads 33 and then shrinks to 33. Shrinking a vector does not
    // reallocate, so the padding stays behind the data and the pointer stays the same.
    if (ok) {
        // Blocks are read into allocations rounded up to 32 bytes.
        out.resize((size_t(size) + 31) & ~size_t(31), 0);
        ok = CFileMgr::Read(handle, reinterpret_cast<char*>(out.data()), size) == size;
        out.resize(size_t(size));
    }
    // Closed before the result is looked at, so a short read does not leave the handle open.
    CFileMgr::CloseFile(handle);
    if (!ok) {
        std::fprintf(stderr, "%s: could not be read whole\n", fileName);
        out.clear();
    }
    return ok;
}

// The cache knows its objects only as void pointers, so each of these casts back to the real type
// for the right destructor to run. The free function clears only the local copy of the pointer,
// hence the separate clearing of the slot.
void FreePaletteObject(void** object) {
    DiscPalette* p = static_cast<DiscPalette*>(*object);
    GeoPaletteFree(p);
    *object = nullptr;
}

void FreeSkinObject(void** object) {
    DiscSkin* s = static_cast<DiscSkin*>(*object);
    SKNFreeFile(s);
    *object = nullptr;
}

void FreeTexObject(void** object) {
    TEXPalette* t = static_cast<TEXPalette*>(*object);
    TexFreeFunc(t);
    *object = nullptr;
}

// Adds object to the cache and takes it once; out of memory leaves it
// uncached.
void CacheAndTake(const char* name, void* object, void (*freeFn)(void**)) {
    // A new node starts with a use count of 0; looking it up by name straight away raises that to
    // 1 for the caller. When no node could be made the caller still has its pointer, but the cache
    // will not free it.
    if (DSAddCacheNode(g_doCache, name, object, freeFn)) DSGetCacheObj(g_doCache, name);
}

}  // namespace

// Null counts as empty, so a node made without a name still gets one byte for the terminator.
uint32_t Strlen(const char* s) { return s ? uint32_t(std::strlen(s)) : 0; }

// Bytes compare as unsigned, and a prefix sorts first: "ab" against "abc" gives 0 - 99 = -99.
// Neither pointer may be null.
int Strcmp(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) ++x, ++y;
    return int(*x) - int(*y);
}

void Strcpy(char* dst, const char* src) {
    while ((*dst++ = *src++) != '\0') {
    }
}

void SkinFileName(const char* paletteName, char* out, size_t outSize) {
    if (outSize == 0) return;
    out[0] = '\0';
    if (!paletteName) return;
    const char* dot = std::strrchr(paletteName, '.');
    size_t len = std::strlen(paletteName);
    // With nothing after the full stop the name grows by three characters plus the terminator, so
    // that much room is demanded for every name. A name that does not fit gives "", just like one
    // without a full stop.
    if (!dot || len + 4 >= outSize) return;
    std::memcpy(out, paletteName, len + 1);
    // For "fox.geom" the full stop is at 3, so writing starts at 4; the terminator at 7 cuts off
    // the rest and leaves "fox.skn".
    char* ext = out + (dot - paletteName) + 1;
    // The three characters after the last full stop become s, k and n.
    ext[0] = 's', ext[1] = 'k', ext[2] = 'n', ext[3] = '\0';
}

DiscPalette* LoadGeoPalette(const char* fileName) {
    DiscPalette* p = new (std::nothrow) DiscPalette;
    if (!p) return nullptr;
    if (!ReadWhole(fileName, p->bytes, false)) {
        std::fprintf(stderr, "LoadGeoPalette: Could not find file %s\n", fileName ? fileName : "(no name)");
        delete p;
        return nullptr;
    }
    if (!formats::LoadGeoPaletteFixup(p->palette, p->bytes.data(), uint32_t(p->bytes.size()), fileName, true)) {
        delete p;
        return nullptr;
    }
    for (formats::DOLayout& d : p->palette.objects) {
        for (uint32_t i = 0; i < d.numTexCoords; ++i) {
            formats::DOTextureDataHeader& t = d.texCoords[i];
            if (!t.paletteName) continue;
            // A texture palette that fails to load leaves null here and does not fail the geometry
            // palette.
            t.palette = TEXGetPalette(t.paletteName);
            // Without the cache the palette owns what it loaded.
            if (t.palette && !DOCacheInitialized) p->texPalettes.push_back(t.palette);
        }
    }
    return p;
}

DiscSkin* SKNLoadFile(const char* fileName) {
    DiscSkin* s = new (std::nothrow) DiscSkin;
    if (!s) return nullptr;
    // The read must come first: when it fails, the fixup is not run. Quiet covers only a file that
    // does not open; a short read still prints its message.
    if (!ReadWhole(fileName, s->bytes, true) ||
        !formats::SKNLoadFixup(s->skin, s->bytes.data(), uint32_t(s->bytes.size()), fileName)) {
        delete s;
        return nullptr;
    }
    return s;
}

// Palette and skin are looked up and loaded independently, so one may come from the cache and the
// other from disc. The skin is tried even when the palette failed, so a null palette can come with
// a skin.
DiscSkin* GEOGetPalette(DiscPalette*& palette, const char* fileName) {
    char skinName[256];
    SkinFileName(fileName, skinName, sizeof skinName);
    palette = nullptr;
    DiscSkin* skin = nullptr;
    if (DOCacheInitialized) {
        palette = static_cast<DiscPalette*>(DSGetCacheObj(g_doCache, fileName));
        if (skinName[0]) skin = static_cast<DiscSkin*>(DSGetCacheObj(g_doCache, skinName));
    }
    if (!palette) {
        palette = LoadGeoPalette(fileName);
        if (palette && DOCacheInitialized) CacheAndTake(fileName, palette, FreePaletteObject);
    }
    if (!skin && skinName[0]) {
        skin = SKNLoadFile(skinName);
        if (skin && DOCacheInitialized) CacheAndTake(skinName, skin, FreeSkinObject);
    }
    return skin;
}

TEXPalette* LoadTexPalette(const char* fileName) {
    TEXPalette* t = new (std::nothrow) TEXPalette;
    if (!t) return nullptr;
    ReadWhole(fileName, t->bytes, false);
    GXHostTexturesWritten(t->bytes.data(), t->bytes.size());
    // An unopened file leaves no bytes, which the unpacking refuses.
    if (!UnpackTexPalette(*t, fileName)) {
        delete t;
        return nullptr;
    }
    return t;
}

// Without the cache each call loads a new copy, even for a name already loaded, and the caller
// must free it.
TEXPalette* TEXGetPalette(const char* fileName) {
    TEXPalette* t = DOCacheInitialized ? static_cast<TEXPalette*>(DSGetCacheObj(g_doCache, fileName)) : nullptr;
    if (t) return t;
    t = LoadTexPalette(fileName);
    if (t && DOCacheInitialized) CacheAndTake(fileName, t, FreeTexObject);
    return t;
}

// The texture list is empty for a palette loaded while the cache was on, so cached textures are
// not freed here. The list lives inside the palette and has to be walked before the delete.
void GeoPaletteFree(DiscPalette*& palette) {
    if (palette) {
        for (TEXPalette*& t : palette->texPalettes) TexFreeFunc(t);
    }
    delete palette;
    palette = nullptr;
}

void SKNFreeFile(DiscSkin*& skin) {
    delete skin;
    skin = nullptr;
}

void TexFreeFunc(TEXPalette*& palette) {
    delete palette;
    palette = nullptr;
}

// A non-null object is matched by address and the name is then ignored; otherwise the name
// decides. The search runs from the head, so of two nodes with one name the older is found.
DSCacheNode* FindCacheNode(DSCache& cache, const char* name, const void* object) {
    for (DSCacheNode* n = cache.head; n; n = n->next) {
        if (object ? n->object == object : (name && n->name && Strcmp(n->name, name) == 0)) return n;
    }
    return nullptr;
}

void* DSGetCacheObj(DSCache& cache, const char* name) {
    DSCacheNode* n = FindCacheNode(cache, name, nullptr);
    if (!n) return nullptr;
    ++n->uses;
    return n->object;
}

bool AllocCacheNode(DSCacheNode*& node, const char* name) {
    node = new (std::nothrow) DSCacheNode;
    if (!node) return false;
    node->name = new (std::nothrow) char[Strlen(name) + 1];
    // The caller gets either a complete node or null, without a half-built one to clean up.
    if (!node->name) {
        delete node;
        node = nullptr;
        return false;
    }
    Strcpy(node->name, name ? name : "");
    return true;
}

// Frees the object, the name copy and the node, but leaves the neighbours' links and the cache's
// head and tail alone. A node still in a list must be unlinked first.
void FreeCacheNode(DSCacheNode*& node) {
    if (!node) return;
    if (node->freeFn) node->freeFn(&node->object);
    delete[] node->name;
    delete node;
    node = nullptr;
}

// Appends at the tail without looking for an existing node of that name. On a null return the
// object still belongs to the caller.
DSCacheNode* DSAddCacheNode(DSCache& cache, const char* name, void* object, void (*freeFn)(void**)) {
    DSCacheNode* node = nullptr;
    if (!AllocCacheNode(node, name)) return nullptr;
    node->object = object;
    node->freeFn = freeFn;
    node->prev = cache.tail;
    if (cache.tail)
        cache.tail->next = node;
    else
        cache.head = node;
    cache.tail = node;
    return node;
}

bool UnpackTexPalette(TEXPalette& pal, const char* what) {
    const char* file = what ? what : "character data";
    if (pal.bytes.empty()) {
        std::fprintf(stderr, "%s: texture palette did not open; rejected\n", file);
        return false;
    }
    // Fewer than four bytes cannot hold a version, so such a file skips this test and goes on to
    // the binding. The version is stored big-endian.
    if (pal.bytes.size() >= 4 && ByteReader::BE32(pal.bytes.data()) != formats::kChrTexPaletteVersion) {
        std::fprintf(stderr, "%s: invalid version number for texture palette; rejected\n", file);
        return false;
    }
    if (pal.bytes.size() > 0xFFFFFFFFu ||
        !TPLBind(&pal.tpl, pal.bytes.data(), static_cast<uint32_t>(pal.bytes.size()))) {
        std::fprintf(stderr, "%s: texture palette is corrupt; rejected\n", file);
        return false;
    }
    return true;
}
