/*
 * Keeps the indices of models that code refers to by name, with -1 for unset. InitModelIndices
 * clears them, and then Loading::LoadMIList decides the source: either a binary list fills the
 * slots at once, or MatchModelString fills them one by one as models are added. Name lookups go
 * through a table of names and slots, sorted by hash on first use. The tests at the end compare a
 * model with the current slot values, so they are meaningful only after the slots are filled.
 */
#include "world/ModelIndices.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "core/ByteReader.h"
#include "core/Hash.h"
#include "core/FileMgr.h"

int32_t g_aModelIndexGlobals[kNumModelIndexGlobals];

// First and last index of each kind, moved by the model record loader. It sets a first only while
// it is -1, so a fresh load needs the reset in InitModelIndices.
int32_t MI_FIRSTWEAPON = -1, MI_LASTWEAPON = -1;
int32_t MI_FIRSTOBJECT = -1, MI_LASTOBJECT = -1;
int32_t MI_FIRSTACCESSORY = -1, MI_LASTACCESSORY = -1;
int32_t MI_FIRSTCLOTHING = -1, MI_LASTCLOTHING = -1;
int32_t MI_FIRSTPANIM = -1, MI_LASTPANIM = -1;
int32_t MI_FIRSTBIKE = -1, MI_LASTBIKE = -1;
int32_t MI_FIRSTCAR = -1, MI_LASTCAR = -1;
int32_t MI_FIRSTPED = -1, MI_LASTPED = -1;
int32_t MI_FIRSTSPECIALCHAR = -1, MI_LASTSPECIALCHAR = -1;

// Each row pairs a name with the address of its slot. The extra "NULL" row closes the table and is
// left out of the hashed lookup.
ModelStringRow g_StupidModelStringToModelGlobalShitASSVariableArray[kNumModelIndexGlobals + 1] = {
#define MI_ROW(name, global) {name, &g_aModelIndexGlobals[ModelIndexSlot::global]},
#include "world/ModelIndexTable.inc"
#undef MI_ROW
    {"NULL", nullptr},
};

namespace {
// The globals start at -1 before anything runs.
struct StartAtMinusOne {
    // Static storage starts as zero, and 0 is a valid model index, so unset slots need a value of
    // their own.
    StartAtMinusOne() {
        for (int32_t& g : g_aModelIndexGlobals) g = -1;
    }
} s_startAtMinusOne;

constexpr const char* kModelIndexFile = "Config/Extra/MIListF.bin";
}  // namespace

void InitModelIndices() {
    for (int32_t& g : g_aModelIndexGlobals) g = -1;
    for (int32_t* g : {&MI_FIRSTWEAPON, &MI_LASTWEAPON, &MI_FIRSTOBJECT, &MI_LASTOBJECT,
                       &MI_FIRSTACCESSORY, &MI_LASTACCESSORY, &MI_FIRSTCLOTHING, &MI_LASTCLOTHING,
                       &MI_FIRSTPANIM, &MI_LASTPANIM, &MI_FIRSTBIKE, &MI_LASTBIKE, &MI_FIRSTCAR,
                       &MI_LASTCAR, &MI_FIRSTPED, &MI_LASTPED, &MI_FIRSTSPECIALCHAR,
                       &MI_LASTSPECIALCHAR}) {
        *g = -1;
    }
    // The reset above comes first, so a missing or bad list leaves everything at -1.
    if (!Loading::LoadMIList) return;
    int handle = CFileMgr::OpenFile(kModelIndexFile, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: missing, model indices left unset\n", kModelIndexFile);
        return;
    }
    std::vector<uint8_t> image(static_cast<size_t>(CFileMgr::GetFileSize(handle)));
    // An empty file skips the read and passes on 0 bytes, which the list loader then rejects.
    int got = image.empty() ? 0 : CFileMgr::Read(handle, reinterpret_cast<char*>(image.data()),
                                                 static_cast<int>(image.size()));
    CFileMgr::CloseFile(handle);
    LoadModelIndexList(image.data(), static_cast<uint32_t>(got), kModelIndexFile);
}

bool LoadModelIndexList(const uint8_t* data, uint32_t size, const char* name) {
    ByteReader r(data, size);
    const uint32_t count = r.u32();
    // The count is in bytes: 40 fills 10 slots. It must fit both the data and the array and be
    // whole words. All this is tested before the first write, so a rejected list changes no slot.
    if (r.failed() || count > r.remaining() || count > sizeof g_aModelIndexGlobals || count % 4 != 0) {
        std::fprintf(stderr, "%s: byte count %u does not fit, model indices left unset\n", name, count);
        return false;
    }
    for (uint32_t i = 0; i < count / 4; ++i) g_aModelIndexGlobals[i] = r.s32();
    return true;
}

namespace {
// The rows by the case-blind hash of their names (HashUCstring folds the
// same letters as strcasecmp), in table order within one hash, so a lookup
// compares only the rows that can match.
struct HashedRow {
    uint32_t hash;
    int row;
    // The row number breaks ties, which keeps table order within one hash.
    bool operator<(const HashedRow& o) const { return hash != o.hash ? hash < o.hash : row < o.row; }
};

const std::vector<HashedRow>& RowsByHash() {
    // Built on the first call and kept for the rest of the run, so later changes to names in the
    // table would not be seen.
    static const std::vector<HashedRow> rows = [] {
        std::vector<HashedRow> v;
        for (int i = 0; i < kNumModelIndexGlobals; ++i) {
            const char* name = g_StupidModelStringToModelGlobalShitASSVariableArray[i].name;
            if (name != nullptr) v.push_back({HashUCstring(name), i});
        }
        std::sort(v.begin(), v.end());
        return v;
    }();
    return rows;
}
}  // namespace

int32_t* MatchModelStringToModelIndexGlobalShitASSVariable(const char* name) {
    if (name == nullptr) return nullptr;
    const std::vector<HashedRow>& rows = RowsByHash();
    const uint32_t hash = HashUCstring(name);
    // Row -1 sorts before every real row, so the search lands on the first one with this hash.
    // Different names can share a hash, hence the string comparison; of equal names the earliest
    // row wins.
    for (auto it = std::lower_bound(rows.begin(), rows.end(), HashedRow{hash, -1});
         it != rows.end() && it->hash == hash; ++it) {
        const ModelStringRow& row = g_StupidModelStringToModelGlobalShitASSVariableArray[it->row];
        if (strcasecmp(row.name, name) == 0) return row.global;
    }
    return nullptr;
}

void MatchModelString(const char* name, int index) {
    // With the list in use its values stand, and names of loaded models change nothing.
    if (Loading::LoadMIList) return;
    if (int32_t* global = MatchModelStringToModelIndexGlobalShitASSVariable(name)) *global = index;
}

namespace {
// Compares the slots from first to last, both included, so the numbered models of a group must
// occupy consecutive slots.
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
    // The values are gathered anew on each call, so changed slots take effect at once.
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
