/*
 * Decides which peds may not enter which trigger zones. Init reads pairs of trigger name and zone
 * type; OnTriggerLoad matches a loaded trigger against those names and files it under each listed
 * type; the point tests then walk only the loaded zones of the types that apply to the ped. Names
 * are matched only when a trigger loads, so they have to be read before it. The zones are raw
 * pointers, so OnTriggerRemove has to be called before a trigger goes away.
 */
#include "game/ai/ExclusionManager.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/ExcluderFile.h"
#include "game/areas/Trigger.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/streaming/PedModelInfo.h"

ExclusionManager gExclusionManager;

namespace {

constexpr int kPedFlagIgnoresExclusion = 97;
constexpr int kPedFlagInRestrictedZone = 102;

bool IsRestrictedZoneType(int type) {
    return type == ExcluderTypeEnum::MaleOnly_Restricted || type == ExcluderTypeEnum::FemaleOnly_Restricted ||
           type == ExcluderTypeEnum::Player_Restricted;
}

// A ped whose model has no ped info counts as not female, so female-only zones keep it out.
bool IsFemalePed(const CPed* ped) {
    const CPedModelInfo* info = pedcategory::PedModelInfoOf(static_cast<int>(ped->m_nModelIndex));
    return info != nullptr && info->IsFemale();
}

}  // namespace

void ExclusionManager::Reset() {
    m_Names.Clear();
    for (auto& zones : m_Zones) zones.Clear();
}

void ExclusionManager::Init(const char* fileName) {
    MARROWFEN_TRACE("ExclusionManager::Init");
    // Cleared before anything can fail, so every early return leaves no names. The loaded zones
    // are not touched.
    m_Names.Clear();
    const int handle = CFileMgr::OpenFile(fileName, "rb");
    if (handle == 0) {
        const std::string why = CFileMgr::OpenFailure(fileName);
        std::fprintf(stderr, "%s: exclusion zones not read%s%s; no zone keeps peds out\n", fileName,
                     why.empty() ? "" : ": ", why.c_str());
        return;
    }
    const int size = CFileMgr::GetFileSize(handle);
    if (size < 0 || static_cast<size_t>(size) > formats::kExcluderMaxBytes) {
        CFileMgr::CloseFile(handle);
        std::fprintf(stderr, "%s: %d bytes, more than the %zu an exclusion list may hold; no zone keeps peds out\n",
                     fileName, size, formats::kExcluderMaxBytes);
        return;
    }
    std::vector<char> text(static_cast<size_t>(size));
    // An empty file skips the read, passes the length test and ends at the message for no zones.
    const int got = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    if (got != size) {
        std::fprintf(stderr, "%s: read %d of %d bytes; no zone keeps peds out\n", fileName, got, size);
        return;
    }
    ReadNames(text.data(), static_cast<uint32_t>(text.size()));
    if (m_Names.IsEmpty()) std::fprintf(stderr, "%s: lists no exclusion zone\n", fileName);
}

void ExclusionManager::ReadNames(const char* text, uint32_t length) {
    for (const formats::ExcluderPair& pair : formats::ReadExcluderText(std::string_view(text, length))) {
        m_Names.PushBack({HashUCstring(pair.trigger.c_str()), ExcluderTypeEnum::GetType(pair.type.c_str())});
    }
}

void ExclusionManager::OnTriggerLoad(Trigger* trigger) {
    if (trigger == nullptr) return;
    for (const NODE& node : m_Names) {
        // The range test keeps the -1 of an unknown type name from indexing m_Zones.
        if (node.nameHash != trigger->m_nNameHash || node.type < 0 || node.type >= kNumTypes) continue;
        auto& zones = m_Zones[node.type];
        if (zones.Find(trigger) >= 0) continue;
        if (!zones.PushBack(trigger)) {
            std::fprintf(stderr, "exclusion zones: %u loaded triggers of type %s already; trigger %08x not added\n",
                         kMaxZonesPerType, ExcluderTypeEnum::ExcluderTypeStrings[node.type], trigger->m_nNameHash);
        }
    }
}

void ExclusionManager::OnTriggerRemove(Trigger* trigger) {
    // Searches every type rather than the name list, so zones added under earlier names are found
    // too.
    for (auto& zones : m_Zones) {
        for (int i = zones.Find(trigger); i >= 0; i = zones.Find(trigger)) zones.QuickErase(static_cast<uint32_t>(i));
    }
}

bool ExclusionManager::IgnoresZones(const CPed* ped) {
    // A null ped ignores zones, which lets the callers dereference it afterwards.
    return ped == nullptr || ped->m_PedFlags.Get(kPedFlagIgnoresExclusion);
}

bool ExclusionManager::ShouldThisPedBeExcluded(const CPed* ped, int type) {
    if (IgnoresZones(ped)) return false;
    switch (type) {
        // The type names who may enter, so the test is turned round: a male-only zone excludes
        // females.
        case ExcluderTypeEnum::MaleOnly:
        case ExcluderTypeEnum::MaleOnly_Restricted:
            return IsFemalePed(ped);
        case ExcluderTypeEnum::FemaleOnly:
        case ExcluderTypeEnum::FemaleOnly_Restricted:
            return !IsFemalePed(ped);
        // An m_nCreatedBy of 1 is kept out here and 2 by the next case; any other value passes
        // both.
        case ExcluderTypeEnum::MissionOnly:
            return ped->m_nCreatedBy == 1;
        case ExcluderTypeEnum::AmbientOnly:
            return ped->m_nCreatedBy == 2;
        case ExcluderTypeEnum::Everyone:
            return true;
        case ExcluderTypeEnum::Player_Restricted:
            return ped->IsPlayer();
        default:
            return false;
    }
}

void ExclusionManager::StandDown(CPed* ped, CPed* target) {
    MARROWFEN_TRACE("ExclusionManager::StandDown", target->IsPlayer() ? 1 : 0);
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    // Removes only the objective now current, and only if it is an attack; others in the queue
    // stay.
    if (current != nullptr && current->GetKind() == kObjectiveAttackPed) ped->m_ObjectiveQueue.RemoveCurrentObjective();
    CPedSocial& social = ped->m_PedSocial;
    social.m_nFlags2 |= CPedSocial::kF2ClosingAction;
    social.ClearAnyStimulusFromTarget();
    social.StopSocializing();
    if (target->IsPlayer()) ped->SetAttitudeTo(target->GetPedType(), CAttitudes::kDispassionate);
}

// The first zone that contains the point and applies to the ped settles the answer; later ones are
// not looked at. With simple the call changes nothing on the ped; otherwise it may end a chase or
// set the restricted-zone flag. For example, a ped without authority outside the zone whose target
// ped is inside stands down and gets true, while one already inside stands down but gets false and
// may move on.
bool ExclusionManager::IsPointExcluded(CPed* ped, const CVector& point, bool simple) {
    if (IgnoresZones(ped)) return false;
    for (int t = 0; t < kNumTypes; ++t) {
        // Asked for every stimulus of every ped each frame: a type with no
        // loaded zone is passed before the ped is looked at.
        if (m_Zones[t].IsEmpty() || !ShouldThisPedBeExcluded(ped, t)) continue;
        for (Trigger* zone : m_Zones[t]) {
            if (!zone->IsPointWithin3D(point)) continue;
            if (simple) return true;
            const bool pedInside = zone->IsPointWithin3D(ped->GetPosition());
            CEntity* target = ped->GetTarget();
            if (target != nullptr && target->GetType() == ENTITY_TYPE_PED) {
                auto* targetPed = static_cast<CPed*>(target);
                const bool targetInside = zone->IsPointWithin3D(targetPed->GetPosition());
                if (ped->IsAuthority()) {
                    if (targetInside) return false;
                } else if (pedInside || targetInside) {
                    StandDown(ped, targetPed);
                }
            }
            if (pedInside) {
                if (IsRestrictedZoneType(t)) ped->m_PedFlags.Set(kPedFlagInRestrictedZone, true);
                return false;
            }
            return true;
        }
    }
    return false;
}

// Unlike IsPointExcluded, this exempts authorities outright and changes nothing on the ped.
bool ExclusionManager::IsPointRestricted(CPed* ped, const CVector& point) const {
    if (IgnoresZones(ped) || ped->IsAuthority()) return false;
    for (int t : {int(ExcluderTypeEnum::MaleOnly_Restricted), int(ExcluderTypeEnum::FemaleOnly_Restricted),
                  int(ExcluderTypeEnum::Player_Restricted)}) {
        if (!ShouldThisPedBeExcluded(ped, t)) continue;
        for (Trigger* zone : m_Zones[t])
            if (zone->IsPointWithin3D(point)) return true;
    }
    return false;
}
