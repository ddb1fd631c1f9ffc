#pragma once
// The effect textures: one dictionary ("TXD/Effects.TXD", loaded once and
// kept) and a table of up to 128 of its textures, each found by the hash of
// its name. Definitions and the renderer select textures by table index.
#include <cstdint>

class CTexture;

class EffectTextureManager {
public:
    static constexpr int kMaxTextures = 128;
    static constexpr const char* kSlotName = "EffectTextures";

    // Empties the table (start-up); the dictionary stays loaded.
    static void StartUp();
    // Loads the dictionary into a slot of its own and keeps it; a file that
    // cannot be read is named, and effects then draw untextured.
    static void LoadTXD(const char* path);
    // Adds the named texture at the next entry; false (and the entry left
    // for the next call) when the dictionary does not hold it or the table
    // is full.
    static bool AddGameSpecificTexture(const char* path, const char* name);
    static bool TextureHashNameExists(unsigned int hash);
    // The first entry of the hash; 0 when none has it.
    static int GetTextureIndexFromTextureHashName(unsigned int hash);
    static const char* GetTexturePathUsed() { return ""; }
    static CTexture* GetTexture(int index);
    static int GetNumTextures() { return ms_nTextures; }
    // Registers a name: hash, add when new, give its index.
    static int RegisterTexture(const char* name);

private:
    static inline int ms_nTextures = 0;
};
