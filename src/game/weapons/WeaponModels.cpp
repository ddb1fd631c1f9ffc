/*
 * Works out a weapon's model group from its tuning, where the next damage level is named by hash
 * and the ammunition by model index. WeaponDamageChain follows the damage links, and the request,
 * use-count and release functions each apply one call to the members in turn. The group is worked
 * out afresh on each call, so uses taken and given back match only while the tuning links stay the
 * same.
 */
#include "game/weapons/WeaponModels.h"

#include <algorithm>

#include "base/Trace.h"
#include "game/core/ModelIndices.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"

namespace {
constexpr int kMissionRequired = 2;
constexpr int kWeaponRequest = 0x10;

// Both links are read through this function, so InitHidden has run before m_nWeaponModel or
// m_nNextDamageLevel is looked at.
ObjectButes* ButesOf(int model) {
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes != nullptr) butes->InitHidden();
    return butes;
}

int AmmunitionOf(int model) {
    const ObjectButes* butes = ButesOf(model);
    return butes != nullptr ? butes->m_nWeaponModel : -1;
}

// The group in the order the counts visit it: the model, its own
// ammunition, then its damage chain.
std::vector<int> GroupOf(int model) {
    std::vector<int> group{model};
    if (const int ammunition = AmmunitionOf(model); ammunition != -1) group.push_back(ammunition);
    for (int next : WeaponDamageChain(model)) group.push_back(next);
    return group;
}
}  // namespace

// Without the first test, model -1 would pass while both bounds are still -1.
bool IsWeaponModel(int model) { return MI_FIRSTWEAPON != -1 && model >= MI_FIRSTWEAPON && model <= MI_LASTWEAPON; }

std::vector<int> WeaponDamageChain(int model) {
    std::vector<int> chain;
    const ObjectButes* butes = ButesOf(model);
    // A hash of 0 ends the chain. If A breaks into B and B into C, the chain of A is B, C; if C
    // named B again, the result would be the same.
    while (butes != nullptr && butes->m_nNextDamageLevel.GetValue() != 0) {
        const int next = CModelInfo::GetModelIndexGivenNameHash(butes->m_nNextDamageLevel.GetValue(), MI_FIRSTWEAPON,
                                                                 MI_LASTWEAPON);
        // A chain back to a model met before would never end.
        if (next == -1 || next == model || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
        chain.push_back(next);
        butes = ButesOf(next);
    }
    return chain;
}

bool CheckLoadedOtherwiseRequest(int index, int flags) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    if (info == nullptr) return false;
    if (info->IsLoaded()) {
        if ((flags & kMissionRequired) != 0) {
            ScriptEvents().ModelKeptByCurrentScript(index);
            CStreaming::SetModelFlagToMissionRequired(index);
        }
        return true;
    }
    // A model already on its way is left alone, so repeated calls do not queue it twice. The flags
    // of such a call are not applied to it; flag 2 takes effect on a later call that finds it
    // loaded.
    if (info->m_status != STREAMSTATE_REQUESTED && !CStreaming::IsModelLoading(index)) {
        CStreaming::RequestModel(index, flags);
    }
    return false;
}

bool RequestWeaponModel(int model, int flags) {
    if (!IsWeaponModel(model)) return false;
    const int f = flags | kWeaponRequest;
    bool loaded = true;
    int last = model;
    // Every check runs, so one call queues every missing model.
    for (int next : WeaponDamageChain(model)) {
        // The check stands left of the && on purpose: the other way round, the first missing model
        // would short-circuit the checks after it.
        loaded = CheckLoadedOtherwiseRequest(next, f) && loaded;
        last = next;
    }
    loaded = CheckLoadedOtherwiseRequest(model, f) && loaded;
    // Here last is the end of the chain, or the model itself when the chain is empty.
    if (const int ammunition = AmmunitionOf(last); ammunition != -1) {
        loaded = CheckLoadedOtherwiseRequest(ammunition, f) && loaded;
    }
    return loaded;
}

void AddReleaseModel(int index, bool release) {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(index);
    if (info == nullptr) return;
    if (!release) {
        info->AddRef();
    } else if (info->GetNumRefs() != 0) {
        info->RemoveRef();
    }
}

void ModifyRefCountForWeapon(int model, bool release) {
    MARROWFEN_TRACE("ModifyRefCountForWeapon", model, static_cast<int>(release));
    // A weapon with ammunition and two damage levels changes four counts by one each. GroupOf does
    // not remove duplicates, so a model in the group twice is counted twice in both directions.
    for (int m : GroupOf(model)) AddReleaseModel(m, release);
}

void SetAmbientDoesntRequireWeapon(int model) {
    for (int m : GroupOf(model)) CStreaming::SetModelIsDeletable(m);
}

void SetMissionDoesntRequireWeapon(int model) {
    for (int m : GroupOf(model)) CStreaming::SetMissionDoesntRequireModel(m);
}
