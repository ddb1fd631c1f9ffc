#pragma once
// The texture-dictionary store: every dictionary the game knows by a small
// number, its TXD slot (streaming index 12200 + slot). A slot exists once
// something names the dictionary; the dictionary itself only while loaded.
// Names ending in a season letter are variants of the plain name, and
// lookups prefer the current season's variant. Main thread only.
#include <cstdint>

class BufferedStream;
class CTexDictionary;
class TxdDefIndex;
template <typename T, typename U>
class CPool;

struct TxdDef {
    CTexDictionary* m_pDictionary;
    uint32_t m_hashName;  // HashUCstring of the name without its season letter
    int16_t m_nRefCount;
    uint8_t m_season;  // 0 plain, 1-4 the variant of season 0-3
};

class CTxdStore {
public:
    static constexpr int kNumSlots = 4260;
    static constexpr int kFirstStreamIndex = 12200;

    // Creates the pool on the first call and a new, empty name index.
    static void Initialise();
    // Frees the name index: lookups scan the pool from then on.
    static void DropIndex();
    static bool HasIndex();

    static void CreateSeasonAndHashName(const char* name, unsigned char& season, unsigned int& hash);
    // The season byte of the current chapter's season (1-4).
    static unsigned char CurrentSeasonByte();

    // A new slot without dictionary; -1 when the pool is full.
    static int AddTxdSlot(const char* name);
    static void RemoveTxdSlot(int slot);
    // The slot of the name; with useSeason the current season's variant,
    // then the plain dictionary, are tried first. -1 when none.
    static int FindTxdSlot(const char* name, bool useSeason);
    // By name hash and season byte; season -1 takes the lowest season.
    static int FindTxdSlot(unsigned hash, int season);
    // The same, as it finds it while the season of that byte is current.
    static int FindTxdSlot(unsigned hash, int season, unsigned char currentSeason);

    static bool IsSlotInUse(int slot) { return Def(slot) != nullptr; }
    // Operations on a slot that is not in use do nothing and answer 0, null
    // or false.
    static unsigned int GetHashName(int slot);
    static unsigned char GetSeason(int slot);
    static int GetNumRefs(int slot);
    static CTexDictionary* GetDictionary(int slot);
    static void AddRef(int slot);
    // The last reference gone, the streaming system removes the dictionary.
    static void RemoveRef(int slot);
    static void RemoveRefWithoutDelete(int slot);

    static void Create(int slot);
    // Puts dict in the slot in place of the one it held (which the caller
    // has destroyed or keeps); the slot's references stay.
    static void SetDictionary(int slot, CTexDictionary* dict);
    // Loads the dictionary file in place; the slot holds null when the file
    // cannot be read. Answers whether a dictionary was loaded.
    static bool LoadTxd(int slot, const char* path);
    // A slot that already holds a dictionary only gains a reference.
    static bool LoadTxd(int slot, BufferedStream* stream);
    // The first of a dictionary's one or two images; morePartsFollow (when
    // given) is set when the image says a second one follows.
    static bool StartLoadTxd(int slot, BufferedStream* stream, bool* morePartsFollow);
    static bool FinishLoadTxd(int slot, BufferedStream* stream);
    // Drops a reference; at none the dictionary is freed, the slot stays.
    static void RemoveTxd(int slot);

    static void SetCurrentTxd(int slot);
    // One level only: a second push replaces the first.
    static void PushCurrentTxd();
    static void PopCurrentTxd();

    static CTexDictionary* ms_pStoredTxd;

private:
    static TxdDef* Def(int slot);
    static int FindExact(uint32_t hash, uint8_t season);
    static CPool<TxdDef, TxdDef>* ms_pTxdPool;
};

// One dictionary image read from a stream; null at the end of the stream or
// for a short or corrupt image.
CTexDictionary* CTexDictionaryQexStreamRead1(BufferedStream* stream);
CTexDictionary* CTexDictionaryQexStreamRead2(BufferedStream* stream);
