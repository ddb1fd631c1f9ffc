/*
 * Keeps a pool of slots, each with a hashed name, a season byte, a reference count and a
 * dictionary that may be absent. A name is split into hash and season when its slot is added, and
 * lookups compare only those two values, through the name index while it exists and by scanning
 * the pool otherwise. Initialise has to run before slots can be added. Loading and counting are
 * separate: a load that fills an empty slot adds no reference, while RemoveRef and RemoveTxd let
 * the dictionary go at the last one.
 */
#include "game/streaming/TxdStore.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "base/Hash.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/GameTime.h"
#include "game/streaming/detail/SlotNameIndex.h"
#include "game/streaming/Streaming.h"

CPool<TxdDef, TxdDef>* CTxdStore::ms_pTxdPool = nullptr;
// Set by PushCurrentTxd; cleared by PopCurrentTxd, or by RemoveTxd when it destroys the dictionary
// this points to.
CTexDictionary* CTxdStore::ms_pStoredTxd = nullptr;

namespace {

std::unique_ptr<TxdDefIndex> s_TxdDefIndex;

// The index is handed slot numbers only and gets each key through this function, so a slot's hash
// and season must be written before it is inserted and still be there when it is removed.
uint64_t TxdKeyOf(int16_t slot) {
    return TxdDefIndex::MakeKey(CTxdStore::GetHashName(slot), CTxdStore::GetSeason(slot));
}

// Only capitals count: 'W' gives 3, while 'w' gives 0 and leaves the name plain.
uint8_t SeasonOfLetter(char c) {
    switch (c) {
    case 'X': return 1;
    case 'F': return 2;
    case 'W': return 3;
    case 'S': return 4;
    default: return 0;
    }
}

// Without this exception both names would lose their last letter and share one hash, as seasons 4
// and 2 of the same plain name.
bool IsNeverSeasonal(const char* name, size_t length) {
    return length == 7 && (strcasecmp(name, "SGTargS") == 0 || strcasecmp(name, "SGTargF") == 0);
}

}  // namespace

TxdDef* CTxdStore::Def(int slot) {
    return ms_pTxdPool != nullptr ? ms_pTxdPool->GetSlot(slot) : nullptr;
}

void CTxdStore::Initialise() {
    MARROWFEN_TRACE("CTxdStore::Initialise");
    if (ms_pTxdPool == nullptr) ms_pTxdPool = new CPool<TxdDef, TxdDef>(kNumSlots, "TexDictionary");
    // The index is built between these two calls, which must stay paired.
    CStreaming::ImGonnaUseStreamingMemory();
    s_TxdDefIndex = std::make_unique<TxdDefIndex>(TxdKeyOf);
    CStreaming::IHaveUsedStreamingMemory();
}

void CTxdStore::DropIndex() {
    MARROWFEN_TRACE("CTxdStore::DropIndex");
    s_TxdDefIndex.reset();
}

bool CTxdStore::HasIndex() {
    return s_TxdDefIndex != nullptr;
}

// "roadW" gives season 3 and the hash of "road"; "road" gives season 0 and the same hash. A null
// or empty name is plain.
void CTxdStore::CreateSeasonAndHashName(const char* name, unsigned char& season, unsigned int& hash) {
    season = 0;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length > 0 && !IsNeverSeasonal(name, length)) season = SeasonOfLetter(name[length - 1]);
    // The hash of the name without its season letter (a name too long to
    // hash keys as 0, as everywhere).
    if (season == 0) {
        hash = HashUCstring(name != nullptr ? name : "");
    } else {
        const std::string plain(name, length - 1);
        hash = HashUCstring(plain.c_str());
    }
}

unsigned char CTxdStore::CurrentSeasonByte() {
    // Shifts seasons 0-3 to 1-4, because 0 marks a plain name.
    return static_cast<unsigned char>(GameTime().CurrentSeason() + 1);
}

int CTxdStore::AddTxdSlot(const char* name) {
    MARROWFEN_TRACE("CTxdStore::AddTxdSlot", name);
    if (ms_pTxdPool == nullptr) return -1;
    TxdDef* def = ms_pTxdPool->New();
    if (def == nullptr) return -1;  // all slots taken
    const int slot = ms_pTxdPool->GetIndexFromPool(def);
    def->m_pDictionary = nullptr;
    def->m_nRefCount = 0;
    CreateSeasonAndHashName(name, def->m_season, def->m_hashName);
    // An equal key already indexed keeps the index; this slot is then found
    // only by the scans that follow the index.
    if (s_TxdDefIndex != nullptr) s_TxdDefIndex->insert(static_cast<int16_t>(slot));
    return slot;
}

// The reference count is not looked at: a dictionary still in use is destroyed along with its
// slot.
void CTxdStore::RemoveTxdSlot(int slot) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return;
    // Only the slot indexed under its key leaves the index, not an earlier
    // slot of the same name.
    if (s_TxdDefIndex != nullptr &&
        s_TxdDefIndex->search(TxdDefIndex::MakeKey(def->m_hashName, def->m_season), SlotNameIndex::kEqual) == slot)
        s_TxdDefIndex->remove(static_cast<int16_t>(slot));
    if (def->m_pDictionary != nullptr) CTexDictionary::Destroy(def->m_pDictionary);
    def->m_pDictionary = nullptr;
    ms_pTxdPool->Delete(def);
}

int CTxdStore::FindExact(uint32_t hash, uint8_t season) {
    if (s_TxdDefIndex != nullptr) return s_TxdDefIndex->search(TxdDefIndex::MakeKey(hash, season), SlotNameIndex::kEqual);
    if (ms_pTxdPool == nullptr) return -1;
    // Of several slots with an equal key the scan answers the lowest.
    for (int i = 0; i < kNumSlots; ++i) {
        const TxdDef* def = ms_pTxdPool->GetSlot(i);
        if (def != nullptr && def->m_hashName == hash && def->m_season == season) return i;
    }
    return -1;
}

// With useSeason, "roadW" looked up while the season byte is 2 tries "road" with season 2, then 0,
// then its own 3. Without it only season 3 is tried.
int CTxdStore::FindTxdSlot(const char* name, bool useSeason) {
    unsigned char season = 0;
    unsigned int hash = 0;
    CreateSeasonAndHashName(name, season, hash);
    if (useSeason) {
        int slot = FindExact(hash, CurrentSeasonByte());
        if (slot >= 0) return slot;
        slot = FindExact(hash, 0);
        if (slot >= 0) return slot;
    }
    return FindExact(hash, season);
}

int CTxdStore::FindTxdSlot(unsigned hash, int season) { return FindTxdSlot(hash, season, CurrentSeasonByte()); }

int CTxdStore::FindTxdSlot(unsigned hash, int season, unsigned char current) {
    if (s_TxdDefIndex != nullptr) {
        if (season == -1) return s_TxdDefIndex->searchAnySeason(hash);
        // The first hit wins, so the order of this list is the order of preference: current
        // season, plain, then the season asked for.
        for (int s : {int(current), 0, season}) {
            const int slot = FindExact(hash, static_cast<uint8_t>(s));
            if (slot >= 0) return slot;
        }
        return -1;
    }
    if (ms_pTxdPool == nullptr) return -1;
    // One pass does the work of the three lookups above. A slot of the current season ends it at
    // once; the other two kinds are only remembered, since a better match may still follow.
    int plain = -1;
    int asked = -1;
    for (int i = 0; i < kNumSlots; ++i) {
        const TxdDef* def = ms_pTxdPool->GetSlot(i);
        if (def == nullptr || def->m_hashName != hash) continue;
        if (season == -1 || def->m_season == current) return i;
        if (def->m_season == 0) plain = i;
        if (def->m_season == season) asked = i;
    }
    return plain >= 0 ? plain : asked;
}

unsigned int CTxdStore::GetHashName(int slot) {
    const TxdDef* def = Def(slot);
    return def != nullptr ? def->m_hashName : 0;
}

unsigned char CTxdStore::GetSeason(int slot) {
    const TxdDef* def = Def(slot);
    return def != nullptr ? def->m_season : 0;
}

int CTxdStore::GetNumRefs(int slot) {
    const TxdDef* def = Def(slot);
    return def != nullptr ? def->m_nRefCount : 0;
}

CTexDictionary* CTxdStore::GetDictionary(int slot) {
    const TxdDef* def = Def(slot);
    return def != nullptr ? def->m_pDictionary : nullptr;
}

void CTxdStore::AddRef(int slot) {
    if (TxdDef* def = Def(slot)) ++def->m_nRefCount;
}

// A count already at zero is left alone, so the removal is asked for once, on the step from 1 to
// 0. Slot 5 is streaming index 12205.
void CTxdStore::RemoveRef(int slot) {
    TxdDef* def = Def(slot);
    if (def == nullptr || def->m_nRefCount <= 0) return;
    if (--def->m_nRefCount == 0) CStreaming::RemoveModel(kFirstStreamIndex + slot);
}

// Only counts down: the dictionary stays in the slot even when the count reaches zero.
void CTxdStore::RemoveRefWithoutDelete(int slot) {
    if (TxdDef* def = Def(slot)) --def->m_nRefCount;
}

void CTxdStore::SetDictionary(int slot, CTexDictionary* dict) {
    if (TxdDef* def = Def(slot)) def->m_pDictionary = dict;
}

void CTxdStore::Create(int slot) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return;
    if (def->m_pDictionary != nullptr) CTexDictionary::Destroy(def->m_pDictionary);
    def->m_pDictionary = CTexDictionary::Create();
}

bool CTxdStore::LoadTxd(int slot, const char* path) {
    MARROWFEN_TRACE("CTxdStore::LoadTxd", slot, path);
    TxdDef* def = Def(slot);
    if (def == nullptr) return false;
    if (def->m_pDictionary != nullptr) CTexDictionary::Destroy(def->m_pDictionary);
    def->m_pDictionary = TexDictLoad(path);
    return def->m_pDictionary != nullptr;
}

bool CTxdStore::LoadTxd(int slot, BufferedStream* stream) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return false;
    if (def->m_pDictionary != nullptr) {
        ++def->m_nRefCount;
        return true;
    }
    def->m_pDictionary = TexDictLoadUsingStream(stream);
    return def->m_pDictionary != nullptr;
}

// A dictionary already in the slot is destroyed first, unlike in the stream version of LoadTxd.
// morePartsFollow is never set to false here, so the caller must clear it beforehand.
bool CTxdStore::StartLoadTxd(int slot, BufferedStream* stream, bool* morePartsFollow) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return false;
    if (def->m_pDictionary != nullptr) CTexDictionary::Destroy(def->m_pDictionary);
    def->m_pDictionary = CTexDictionaryQexStreamRead1(stream);
    if (def->m_pDictionary == nullptr) return false;
    if (morePartsFollow != nullptr && def->m_pDictionary->m_bLinked == 1) *morePartsFollow = true;
    return true;
}

// Must follow StartLoadTxd on the same slot, whose dictionary tells whether a second image is to
// be read. If that read fails, the first part stays in the slot.
bool CTxdStore::FinishLoadTxd(int slot, BufferedStream* stream) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return false;
    CTexDictionary* dict = def->m_pDictionary;
    // A dictionary of one image is complete already and counts as success; an empty slot is a
    // failure.
    if (dict == nullptr || dict->m_bLinked == 0) return dict != nullptr;
    CTexDictionary* rest = CTexDictionaryQexStreamRead2(stream);
    if (rest == nullptr) return false;
    if (!dict->RelinkTextures(rest)) {
        // Refused (the first part has a second already): not kept.
        CTexDictionary::Destroy(rest);
        return false;
    }
    return true;
}

// A count of 1 drops to 0 and frees the dictionary; a count already at 0 frees it too, so one that
// was loaded but never referenced can be released here.
void CTxdStore::RemoveTxd(int slot) {
    TxdDef* def = Def(slot);
    if (def == nullptr) return;
    if (def->m_nRefCount > 0) --def->m_nRefCount;
    if (def->m_pDictionary != nullptr && def->m_nRefCount == 0) {
        // Both shared pointers are cleared before the destruction, or they would go on pointing at
        // a freed dictionary.
        if (CTexDictionary::m_current == def->m_pDictionary) CTexDictionary::SetCurrent(nullptr);
        if (ms_pStoredTxd == def->m_pDictionary) ms_pStoredTxd = nullptr;
        CTexDictionary::Destroy(def->m_pDictionary);
        def->m_pDictionary = nullptr;
    }
}

// A slot without a dictionary leaves none current.
void CTxdStore::SetCurrentTxd(int slot) {
    CTexDictionary::SetCurrent(GetDictionary(slot));
}

void CTxdStore::PushCurrentTxd() {
    ms_pStoredTxd = CTexDictionary::m_current;
}

// The stored pointer is used up, so a pop without a push before it leaves no dictionary current.
void CTxdStore::PopCurrentTxd() {
    CTexDictionary::SetCurrent(ms_pStoredTxd);
    ms_pStoredTxd = nullptr;
}

// Both readers do the same work; which part of a dictionary they return depends only on the order
// in which they are called on the stream.
CTexDictionary* CTexDictionaryQexStreamRead1(BufferedStream* stream) {
    return TexDictLoadUsingStream(stream, nullptr, "texture dictionary stream");
}

CTexDictionary* CTexDictionaryQexStreamRead2(BufferedStream* stream) {
    return TexDictLoadUsingStream(stream, nullptr, "texture dictionary stream");
}
