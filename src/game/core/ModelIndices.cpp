/*
 * Ties model names to global variables and fills those with model indices. One include list
 * produces the slots, the name rows and the filter, so all follow the same order. InitModelIndices
 * sets everything to -1; names then go through MatchModelString, which tests the key against a bit
 * filter, probes a hash table built on first use and writes the index through the row's pointer.
 * The IsMI functions compare a model with these globals, so their answers depend on the matching
 * having been done.
 */
#include "game/core/ModelIndices.h"

#include <cstdio>
#include <strings.h>
#include <vector>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/FileMgr.h"

int32_t g_aModelIndexGlobals[kNumModelIndexGlobals];

int32_t MI_FIRSTWEAPON = -1, MI_LASTWEAPON = -1;
int32_t MI_FIRSTOBJECT = -1, MI_LASTOBJECT = -1;
int32_t MI_FIRSTACCESSORY = -1, MI_LASTACCESSORY = -1;
int32_t MI_FIRSTCLOTHING = -1, MI_LASTCLOTHING = -1;
int32_t MI_FIRSTPANIM = -1, MI_LASTPANIM = -1;
int32_t MI_FIRSTBIKE = -1, MI_LASTBIKE = -1;
int32_t MI_FIRSTCAR = -1, MI_LASTCAR = -1;
int32_t MI_FIRSTPED = -1, MI_LASTPED = -1;
int32_t MI_FIRSTSPECIALCHAR = -1, MI_LASTSPECIALCHAR = -1;

// Row i points at global i, as the enum of slots expands the same list. The count constant must
// grow with the list; the extra element is the end row.
ModelStringRow g_StupidModelStringToModelGlobalShitASSVariableArray[kNumModelIndexGlobals + 1] = {
#define MI_ROW(name, global) {name, &g_aModelIndexGlobals[ModelIndexSlot::global]},
#include "game/core/ModelIndexTable.inc"
#undef MI_ROW
    {"NULL", nullptr},
};

namespace {
// The globals start at -1 before anything runs.
struct StartAtMinusOne {
    // Static storage alone would leave the globals at 0, which would compare equal to model index
    // 0.
    StartAtMinusOne() {
        for (int32_t& g : g_aModelIndexGlobals) g = -1;
    }
} s_startAtMinusOne;

constexpr const char* kModelIndexFile = "Config/Extra/MIListF.bin";
}  // namespace

// Has to run before names are matched, since it wipes every index stored so far, the first and
// last bounds included.
void InitModelIndices() {
    for (int32_t& g : g_aModelIndexGlobals) g = -1;
    for (int32_t* g : {&MI_FIRSTWEAPON, &MI_LASTWEAPON, &MI_FIRSTOBJECT, &MI_LASTOBJECT,
                       &MI_FIRSTACCESSORY, &MI_LASTACCESSORY, &MI_FIRSTCLOTHING, &MI_LASTCLOTHING,
                       &MI_FIRSTPANIM, &MI_LASTPANIM, &MI_FIRSTBIKE, &MI_LASTBIKE, &MI_FIRSTCAR,
                       &MI_LASTCAR, &MI_FIRSTPED, &MI_LASTPED, &MI_FIRSTSPECIALCHAR,
                       &MI_LASTSPECIALCHAR}) {
        *g = -1;
    }
    // With the constant false, the work ends at the reset and the indices come from
    // MatchModelString.
    if (!Loading::LoadMIList) return;
    int handle = CFileMgr::OpenFile(kModelIndexFile, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: missing, model indices left unset\n", kModelIndexFile);
        return;
    }
    std::vector<uint8_t> image(static_cast<size_t>(CFileMgr::GetFileSize(handle)));
    int got = image.empty() ? 0 : CFileMgr::Read(handle, reinterpret_cast<char*>(image.data()),
                                                 static_cast<int>(image.size()));
    CFileMgr::CloseFile(handle);
    LoadModelIndexList(image.data(), static_cast<uint32_t>(got), kModelIndexFile);
}

bool LoadModelIndexList(const uint8_t* data, uint32_t size, const char* name) {
    ByteReader r(data, size);
    const uint32_t count = r.U32();
    // Tested before anything is stored, so a refused image changes no global. The count is in
    // bytes: 1728 fills all 432 globals, while 8 sets just the first two.
    if (!r.Ok() || count > r.Remaining() || count > sizeof g_aModelIndexGlobals || count % 4 != 0) {
        std::fprintf(stderr, "%s: byte count %u does not fit, model indices left unset\n", name, count);
        return false;
    }
    for (uint32_t i = 0; i < count / 4; ++i) g_aModelIndexGlobals[i] = r.S32();
    return true;
}

namespace {
// Most names looked up are no row's: one bit per key in a filter, taken
// from other bits of the key than the table slot's, turns nearly all of
// them away before the slots are probed. Built from the same list as the
// rows, with the same key.
constexpr uint32_t NameKey(const char* name) {
    // Must agree with HashUCstring in bits 10 to 23, because lookups test the filter with that
    // key; a difference there would turn away a listed name.
    uint32_t h = 0;
    for (const char* p = name; *p != '\0'; ++p) h = HashUCstep(h, *p);
    return h & 0x7FFFFFFFu;
}

constexpr std::array<uint64_t, 256> BuildFilter() {
    std::array<uint64_t, 256> filter{};
    const char* const names[] = {
#define MI_ROW(name, global) name,
#include "game/core/ModelIndexTable.inc"
#undef MI_ROW
    };
    for (const char* name : names) {
        if (name == nullptr) continue;
        // Key 0x12C05 gives bit 75, which is bit 11 of word 1; its table slot comes from the low
        // ten bits and is 5.
        const uint32_t bit = (NameKey(name) >> 10) & 16383u;
        filter[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    return filter;
}
}  // namespace

// The header's extern declaration gives this constant external linkage, so the inline
// ModelStringMayMatch can read it from other files.
constexpr std::array<uint64_t, 256> g_modelStringFilter = BuildFilter();

namespace {
// The rows by the case-blind key of their names (HashUCstring folds the
// same letters as strcasecmp) in an open-addressed table. A name that
// appears twice keeps only its first row, the one a lookup must find, so
// at most one entry can match a name.
constexpr uint32_t kRowSlots = 1024;  // a power of two, over twice the rows
// Free slots must remain, as both probe loops stop only at an empty slot or a match.
static_assert(kRowSlots > 2 * kNumModelIndexGlobals);

struct RowSlot {
    uint32_t hash = 0;
    int16_t row = -1;  // -1: empty
};

struct RowTable {
    RowSlot slots[kRowSlots];
    RowTable() {
        // Stops short of the end row, so its "NULL" text is not entered as a name.
        for (int i = 0; i < kNumModelIndexGlobals; ++i) {
            const char* name = g_StupidModelStringToModelGlobalShitASSVariableArray[i].name;
            if (name == nullptr) continue;
            const uint32_t hash = HashUCstring(name);
            // Masking works as a remainder because the size is a power of two; probing past slot
            // 1023 wraps to 0.
            uint32_t at = hash & (kRowSlots - 1);
            bool seen = false;
            for (; slots[at].row >= 0; at = (at + 1) & (kRowSlots - 1)) {
                const char* other = g_StupidModelStringToModelGlobalShitASSVariableArray[slots[at].row].name;
                if (slots[at].hash == hash && strcasecmp(other, name) == 0) {
                    seen = true;
                    break;
                }
            }
            if (!seen) slots[at] = {hash, static_cast<int16_t>(i)};
        }
    }
    int32_t* Find(const char* name, uint32_t hash) const {
        // The filter can let an unlisted name through but does not reject a listed one, so the
        // probe below still decides.
        if (!ModelStringMayMatch(hash)) return nullptr;
        for (uint32_t at = hash & (kRowSlots - 1); slots[at].row >= 0; at = (at + 1) & (kRowSlots - 1)) {
            // Names with other keys can sit in the same run of slots, so a mismatch moves on
            // instead of ending the search.
            if (slots[at].hash != hash) continue;
            const ModelStringRow& row = g_StupidModelStringToModelGlobalShitASSVariableArray[slots[at].row];
            if (strcasecmp(row.name, name) == 0) return row.global;
        }
        return nullptr;
    }
};

const RowTable& Rows() {
    static const RowTable table;
    return table;
}
}  // namespace

// Returns the address of the global itself, so a write through it changes the index; null for a
// null or unlisted name.
int32_t* MatchModelStringToModelIndexGlobalShitASSVariable(const char* name) {
    if (name == nullptr) return nullptr;
    return Rows().Find(name, HashUCstring(name));
}

void MatchModelString(const char* name, int index) {
    // Indices read from the file are not to be overwritten by name. Otherwise a repeated match
    // replaces the earlier index.
    if (Loading::LoadMIList || name == nullptr) return;
    if (int32_t* global = Rows().Find(name, HashUCstring(name))) *global = index;
}

// The hash must be the HashUCstring key of this same name, or a listed name can be missed.
void MatchModelString(const char* name, uint32_t hash, int index) {
    if (Loading::LoadMIList || name == nullptr) return;
    if (int32_t* global = Rows().Find(name, hash)) *global = index;
}

namespace {
// Both ends are slot numbers and inclusive, so a family's entries must stay together in the list.
// An unset global compares as 0xFFFFFFFF.
bool InRange(unsigned int model, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (model == static_cast<unsigned int>(g_aModelIndexGlobals[i])) return true;
    }
    return false;
}
}  // namespace

bool IsMIWindow(unsigned int model) {
    return InRange(model, ModelIndexSlot::MI_WINDOW1, ModelIndexSlot::MI_WINDOW30);
}

bool IsMIPlant(unsigned int model) {
    return InRange(model, ModelIndexSlot::MI_PLANT1, ModelIndexSlot::MI_PLANT25);
}

bool IsMILight(unsigned int model) {
    // The names are references into the globals, so each call copies their present values.
    for (int32_t g : {MI_STREETLAMP1, MI_HYDROPOLE, MI_ALLEYLAMP, MI_SEWLIGHT, MI_SEWLIGHT02,
                      MI_BOILERLIGHT, MI_HANGLAMP, MI_PLIGHTAA, MI_CHANDLR, MI_AMPROOMAA, MI_DECOLAMP,
                      MI_ADMLAMP, MI_PATHLIGHT, MI_FIELDLIGHT}) {
        if (model == static_cast<unsigned int>(g)) return true;
    }
    return false;
}

bool IsMIUnlimitedAmmo(unsigned int model) {
    return model == static_cast<unsigned int>(MI_WEAPON_SLINGSHOT) ||
           model == static_cast<unsigned int>(MI_SUPERSLINGSHOT) ||
           model == static_cast<unsigned int>(MI_WEAPON_RUBBERBALL);
}
