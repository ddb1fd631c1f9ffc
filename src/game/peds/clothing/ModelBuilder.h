#pragma once
// Builds the player's look from what he wears: the skin base with his
// tattoos and the torso garment over it, composed on the GPU in the top-left
// 256 x 256 corner of the frame buffer (put back afterwards), and a skinned
// clump made of the ped model's frames and one atomic per worn item.
//
// Every composed texture owns its pixels, so a second build (the cutscene's
// player object is dressed the same way) never repaints the first. The
// graphics lock is waited for with a bound: past it nothing is changed and
// the caller is told to try again later.
#include <cstdint>
#include <memory>
#include <vector>

class BuilderTxd;
class CAtomic;
class CClump;
class CGeometry;
class CTexDictionary;
class CTexture;
struct CRGBA;

class ModelBuilder {
public:
    static constexpr int kSize = 256;

    static ModelBuilder* g_pModelBuilder;
    static ModelBuilder* getInstance();

    // How long a build waits for the graphics lock before it gives up
    // (milliseconds, in one-millisecond sleeps).
    static int ms_lockWaitMs;

    // The new clump, or null. The dictionary *dictionary is replaced by one
    // holding the composed and copied textures; the old one is destroyed
    // once no clump draws with it (see ReleaseUnusedTextures). Nothing is
    // changed (null answered, lockRefused() set) when the graphics lock
    // could not be had in time. With a template but no part's model found,
    // the look is kept (null answered, the dictionary untouched). partNames, partFlags and colour have no
    // effect.
    CClump* CreateSkinnedClump(CClump* templateClump, CTexDictionary** dictionary, unsigned int* geometryHashes,
                               unsigned int* textureHashes, char** partNames, int partCount,
                               const unsigned int* tattooHashes, int tattooCount, bool* partFlags,
                               const CRGBA& colour);
    // A clone of the template without its atomics, wearing the given ones
    // (taken: their entries become null) with their textures looked up in
    // dictionary; null without a template or memory.
    static CClump* AssembleClump(const CClump* templateClump, CAtomic** atomics, int count,
                                 CTexDictionary* dictionary);
    // The last CreateSkinnedClump gave up waiting for the graphics lock.
    bool lockRefused() const { return m_bLockRefused; }
    // Destroys each replaced dictionary whose geometries no clump uses any
    // more (every build does this first). A replaced dictionary's textures
    // are still drawn by the clumps made from the template it dressed:
    // another entity of the same model, or the old clump while it waits to
    // be swapped.
    void ReleaseUnusedTextures();
    // Replaced dictionaries still kept for a clump that draws with them.
    int keptDictionaries() const { return int(m_retired.size()); }

    void ConstructTextures(CTexDictionary* dictionary, const unsigned int* hashes, int count,
                           const unsigned int* tattooHashes, int tattooCount);
    void ConstructGeometryArray(CAtomic** atomics, const unsigned int* hashes, int count);
    // The base with every tattoo painted over it in order (a tattoo without
    // its dictionary is left out); a new texture the caller destroys, null
    // when no tattoo was drawn.
    CTexture* ApplyTattoosToBase(const CTexture* base, const unsigned int* tattooHashes, int count);
    // upper over lower by upper's alpha, as a new 256 x 256 RGBA8 texture
    // named as upper and owning its pixels; null without the graphics lock
    // or memory.
    CTexture* PlaceTextureOnTopOfTexture(const CTexture* lower, const CTexture* upper, bool, bool);
    // Draws lower, then upper blended over it, into the frame buffer corner
    // and copies the corner into pixels (RGBA8, tiled).
    void CopySkinTextureOnClothing(const CTexture* lower, const CTexture* upper, uint8_t* pixels);
    // Every layer over the one before by its alpha, as a new texture named
    // as the top layer and owning its pixels; null without the graphics
    // lock or memory.
    CTexture* ComposeLayers(const CTexture* const* layers, int count);
    void SaveFramebuffer(CTexture** saved);
    void RestoreFramebuffer(CTexture** saved);

    // Bytes of one composed texture (256 x 256 RGBA8, no mipmaps).
    uint32_t compositeBufferSize = 0;

private:
    ModelBuilder();
    // Takes the graphics lock, sleeping a millisecond between tries, for at
    // most ms_lockWaitMs.
    static bool HoldGraphicsBounded();
    void DrawLayersAndCopy(const CTexture* const* layers, int count, uint8_t* pixels);
    // Streams in the held tattoos' dictionaries (kept in loaded) and adds
    // their first textures to layers.
    static void CollectTattoos(const unsigned int* tattooHashes, int count,
                               std::vector<std::unique_ptr<BuilderTxd>>& loaded, std::vector<const CTexture*>& layers);

    // Keeps dictionary until no atomic but this builder's holds a geometry
    // of usedBy (each geometry is held once here meanwhile).
    void Retire(CTexDictionary* dictionary, CClump* usedBy);

    struct RetiredTextures {
        CTexDictionary* dictionary;
        std::vector<CGeometry*> geometries;
    };
    std::vector<RetiredTextures> m_retired;
    bool m_bLockRefused = false;
};

// Run over the new clump's atomics before it is installed: nothing to do on
// this host.
CAtomic* NrAtomicAdcSkinPipeAttachCB(CAtomic* atomic, void* data);
