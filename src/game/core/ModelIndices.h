#pragma once
// Model-index globals: each starts at -1 and receives its model's index when
// the model-description loaders meet the model's name (or all at once from
// "Config/Extra/MIListF.bin").
#include <array>
#include <cstdint>

constexpr int kNumModelIndexGlobals = 432;

// The globals, contiguous in their stored order.
extern int32_t g_aModelIndexGlobals[kNumModelIndexGlobals];

namespace ModelIndexSlot {
enum : int {
#define MI_ROW(name, global) global,
#include "game/core/ModelIndexTable.inc"
#undef MI_ROW
};
}  // namespace ModelIndexSlot

#define MI_ROW(name, global) inline int32_t& global = g_aModelIndexGlobals[ModelIndexSlot::global];
#include "game/core/ModelIndexTable.inc"
#undef MI_ROW

// First and last model index of several kinds, kept by the model-information
// loaders; -1 until set.
extern int32_t MI_FIRSTWEAPON, MI_LASTWEAPON;
extern int32_t MI_FIRSTOBJECT, MI_LASTOBJECT;
extern int32_t MI_FIRSTACCESSORY, MI_LASTACCESSORY;
extern int32_t MI_FIRSTCLOTHING, MI_LASTCLOTHING;
extern int32_t MI_FIRSTPANIM, MI_LASTPANIM;
extern int32_t MI_FIRSTBIKE, MI_LASTBIKE;
extern int32_t MI_FIRSTCAR, MI_LASTCAR;
extern int32_t MI_FIRSTPED, MI_LASTPED;
extern int32_t MI_FIRSTSPECIALCHAR, MI_LASTSPECIALCHAR;

struct ModelStringRow {
    const char* name;  // null: a row that matches no model
    int32_t* global;
};
// The name table, ended by the row "NULL" with a null global.
extern ModelStringRow g_StupidModelStringToModelGlobalShitASSVariableArray[kNumModelIndexGlobals + 1];

namespace Loading {
// Model indices come from "Config/Extra/MIListF.bin" instead of the loaders.
constexpr bool LoadMIList = false;
constexpr bool AccessoriesUseModelIndex = false;
constexpr bool ObjectDataUseModelIndex = false;
constexpr bool SkipWorldDat = false;
// Every dictionary counts as seasonal, and a swap decides by the model's
// dictionary record instead of the model's own marks. Never set by the game.
inline bool SkipTaggingSeasonalModels = false;
}  // namespace Loading

void InitModelIndices();
// Reads a model-index file image into the globals; false (globals left at
// -1) when its count does not match the file or the table.
bool LoadModelIndexList(const uint8_t* data, uint32_t size, const char* name);
void MatchModelString(const char* name, int index);
// The same for a name whose HashUCstring key is at hand.
void MatchModelString(const char* name, uint32_t hash, int index);
// One bit per key of the rows' names (bits 10-23 of the HashUCstring key),
// worked out when the program is built.
extern const std::array<uint64_t, 256> g_modelStringFilter;
// False when no row can have a name of that key (HashUCstring): matching
// such a name does nothing, so callers may leave it out. True otherwise.
inline bool ModelStringMayMatch(uint32_t hash) {
    const uint32_t bit = (hash >> 10) & 16383u;
    return (g_modelStringFilter[bit / 64] >> (bit % 64) & 1) != 0;
}
int32_t* MatchModelStringToModelIndexGlobalShitASSVariable(const char* name);
bool IsMIWindow(unsigned int model);
bool IsMIPlant(unsigned int model);
bool IsMILight(unsigned int model);
bool IsMIUnlimitedAmmo(unsigned int model);
// One of the three dog models (never for a negative index).
inline bool IsDogModel(int model) {
    return model >= 0 && (model == MI_PITBULL || model == MI_PITBULL2 || model == MI_PITBULL3);
}
