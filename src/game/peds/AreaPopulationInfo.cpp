/*
 * Keeps the ped numbers of areas and of the triggers inside them, and picks the record that
 * applies at a position. An area's own numbers come from the population file, through
 * LoadPopulationFile and LoadAreaNumbers, while the numbers a trigger carries are pooled objects
 * that can be read from an archive. GetPopulationInfo joins the two: a trigger containing the
 * position comes before the area's own record. Init must make the pool before the first `new`, and
 * the trigger lists hold plain pointers that they never delete.
 */
#include "game/peds/AreaPopulationInfo.h"

#include <atomic>

#include "base/Pool.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "formats/PedPopFile.h"
#include "game/areas/Trigger.h"
#include "game/core/VisibleArea.h"
#include "game/peds/PedEnums.h"
#include "game/peds/detail/PedTableFile.h"

namespace {
constexpr const char* kPopulationCarKey = formats::dat::kPopulationCars;
constexpr const char* kPopulationBikeKey = formats::dat::kPopulationBikes;
// Indexed by period like m_aInfo, so both must keep the same order.
constexpr const char* kPopulationPeriodKeys[CAreaPopulationInfo::kNumPeriods] = {
    Population_Consts::POPULATION_DAY, Population_Consts::POPULATION_CLASS, Population_Consts::POPULATION_NIGHT,
    Population_Consts::POPULATION_CURFEW};
// One flag for all areas: once one full list has been reported, another area's full list stays
// silent.
std::atomic<bool> g_saidPopulationTriggersFull{false};
}  // namespace

// The base is first built for kNumTypes types, then the assignment below copies the numbers, so
// both ways of copying share one list of fields.
CPopulationInfo::CPopulationInfo(const CPopulationInfo& other) : CObjectNumbersInfo(kNumTypes), IArchivable() {
    *this = other;
}

CPopulationInfo& CPopulationInfo::operator=(const CPopulationInfo& other) {
    if (this == &other) return *this;
    // Written by hand, so a field added to this class must be added here as well, or copies will
    // lack it.
    CObjectNumbersInfo::operator=(other);
    m_nCars = other.m_nCars;
    m_nBikes = other.m_nBikes;
    return *this;
}

void CPopulationInfo::ReadFromArchive(Archive& archive) {
    m_nTotal = 0;
    m_aNumbers.Clear();
    archive.Read(&m_nTotal, Population_Consts::POPULATION_TOTAL);
    // The type number picks both the label and the slot, here and in WriteToArchive, so what is
    // written under a label returns to the same type.
    for (int type = 0; type < kNumTypes; ++type) {
        int n = 0;
        archive.Read(&n, PedTypeEnum::GetName(type));
        SetNumOfType(type, n);
    }
    m_nCars = 0;
    m_nBikes = 0;
    archive.Read(&m_nCars, kPopulationCarKey);
    archive.Read(&m_nBikes, kPopulationBikeKey);
}

void CPopulationInfo::WriteToArchive(Archive& archive) const {
    archive.Write(m_nTotal, Population_Consts::POPULATION_TOTAL);
    for (int type = 0; type < kNumTypes; ++type) archive.Write(GetNumOfType(type), PedTypeEnum::GetName(type));
    archive.Write(m_nCars, kPopulationCarKey);
    archive.Write(m_nBikes, kPopulationBikeKey);
}

void CAreaPopulationInfo::Init() {
    MARROWFEN_TRACE("CAreaPopulationInfo::Init");
    if (s_pCAreaPopulationInfoPool == nullptr)
        s_pCAreaPopulationInfoPool =
            new CPool<CAreaPopulationInfo, CAreaPopulationInfo>(kPoolSize, "CAreaPopulationInfoPool");
}

// Gives null when Init has not run; as the operator is noexcept, the constructor is then skipped
// and the caller gets the null.
void* CAreaPopulationInfo::operator new(size_t) noexcept {
    return s_pCAreaPopulationInfoPool != nullptr ? s_pCAreaPopulationInfoPool->New() : nullptr;
}

void CAreaPopulationInfo::operator delete(void* p) {
    if (p != nullptr && s_pCAreaPopulationInfoPool != nullptr)
        s_pCAreaPopulationInfoPool->Delete(static_cast<CAreaPopulationInfo*>(p));
}

// Needs no adapter, since each period's record is itself archivable and empties itself before
// reading.
void CAreaPopulationInfo::ReadFromArchive(Archive& archive) {
    for (int period = 0; period < kNumPeriods; ++period)
        archive.Read(&m_aInfo[period], kPopulationPeriodKeys[period]);
}

void CAreaPopulationInfo::WriteToArchive(Archive& archive) const {
    for (int period = 0; period < kNumPeriods; ++period) archive.Write(m_aInfo[period], kPopulationPeriodKeys[period]);
}

CPopulationInfo& CAreaPopulationInfo::GetInfo(int period) {
    return m_aInfo[period >= 0 && period < kNumPeriods ? period : 0];
}

const CPopulationInfo& CAreaPopulationInfo::GetInfo(int period) const {
    return m_aInfo[period >= 0 && period < kNumPeriods ? period : 0];
}

bool CVisibleAreaPopulationInfo::AddTrigger(Trigger* trigger) {
    if (trigger == nullptr) return false;
    // Compares name hashes through the stored pointers, so each listed trigger must stay alive
    // until it is removed or the list is cleared. This check comes before the one for room, so
    // adding a duplicate to a full list reports nothing.
    for (const PopulationTrigger& entry : m_aTriggers)
        if (entry.m_pTrigger == trigger || entry.m_pTrigger->m_nNameHash == trigger->m_nNameHash) return false;
    if (m_aTriggers.IsFull()) {
        SayOnce(g_saidPopulationTriggersFull, "population: an area holds 40 population triggers; more are ignored");
        return false;
    }
    // Starts as nobody's turf; SetTriggerPedType can claim it later.
    m_aTriggers.PushBack(PopulationTrigger{kNoTurf, trigger});
    return true;
}

// Matches by pointer alone: a different object with the same name, which AddTrigger would have
// refused, is not found here. Returning right after the erase keeps the loop from going on over a
// changed list.
bool CVisibleAreaPopulationInfo::RemoveTrigger(const Trigger* trigger) {
    for (uint32_t i = 0; i < m_aTriggers.GetSize(); ++i) {
        if (m_aTriggers[i].m_pTrigger != trigger) continue;
        m_aTriggers.Erase(i);
        return true;
    }
    return false;
}

bool CVisibleAreaPopulationInfo::SetTriggerPedType(uint32_t nameHash, int pedType) {
    // The first match is enough, because AddTrigger lets no two entries share a name hash.
    for (PopulationTrigger& entry : m_aTriggers) {
        if (entry.m_pTrigger->m_nNameHash != nameHash) continue;
        entry.m_eTurfPedType = pedType;
        return true;
    }
    return false;
}

bool CVisibleAreaPopulationInfo::IsPointWithinTrigger(const CVector& p, const Trigger* trigger, bool in3D) {
    if (trigger == nullptr) return false;
    if (in3D) return trigger->IsPointWithin3D(p);
    return trigger->IsPointWithin2D(CVector2D(p.x, p.y));
}

const CPopulationInfo& CVisibleAreaPopulationInfo::GetPopulationInfo(int period, const CVector& position,
                                                                     bool in3D) const {
    const PopulationTrigger* nearest = nullptr;
    float best = 0.0f;
    for (const PopulationTrigger& entry : m_aTriggers) {
        const Trigger* trigger = entry.m_pTrigger;
        // A trigger without numbers is passed over, so it cannot hide one further away that has
        // them.
        if (trigger->m_pPopulationInfo == nullptr || !IsPointWithinTrigger(position, trigger, in3D)) continue;
        // The distance is taken between the full positions, even when the containing test was 2D.
        // With containing triggers at distances 12 and then 5, best goes from 12 to 5 and the
        // second wins; at equal distances the earlier entry stays.
        const float d = (trigger->m_vecPosition - position).Magnitude();
        if (nearest == nullptr || d < best) {
            nearest = &entry;
            best = d;
        }
    }
    if (nearest != nullptr) return nearest->m_pTrigger->m_pPopulationInfo->GetInfo(period);
    return m_Info.GetInfo(period);
}

bool CVisibleAreaPopulationInfo::IsSpawnPosOnTurf(int pedType, const CVector& position, bool in3D) const {
    // Any containing trigger of that ped type will do, not just the nearest, and it needs no
    // population numbers. A trigger that GetPopulationInfo passes over can therefore still count
    // as turf.
    for (const PopulationTrigger& entry : m_aTriggers)
        if (entry.m_eTurfPedType == pedType && IsPointWithinTrigger(position, entry.m_pTrigger, in3D)) return true;
    return false;
}

void CVisibleAreaPopulationInfo::LoadAreaNumbers(const formats::PedPopTable& table, CVisibleAreaPopulationInfo* areas,
                                                 int count) {
    if (areas == nullptr) return;
    for (const formats::PedPopArea& block : table.areas) {
        // Skips a block whose area code has no place in the array; count must therefore be no
        // larger than the array really is.
        if (block.area < 0 || block.area >= count) continue;
        CAreaPopulationInfo& info = areas[block.area].m_Info;
        // With periodsRead at 2, only day and class are loaded, and night and curfew keep their
        // numbers. The second limit keeps the index inside the four records; past it, GetInfo
        // would fall back to the day's and overwrite it.
        for (int period = 0; period < block.periodsRead && period < CAreaPopulationInfo::kNumPeriods; ++period)
            info.GetInfo(period).LoadInfo(block.periods[static_cast<size_t>(period)].c_str());
    }
}

namespace {
// Handed to ReadPedPop as its way of turning an area's name into a code.
int PedPopAreaOf(const char* name) { return VisibleAreaEnum::GetType(name); }
}  // namespace

bool CVisibleAreaPopulationInfo::LoadPopulationFile(formats::PedPopTable& table, CVisibleAreaPopulationInfo* areas,
                                                    int count) {
    std::string text;
    // Returns before anything is assigned, so after a failed read the table and the areas keep
    // what they had.
    if (!ReadPedTableFile(formats::kPedPopFile, 0, text)) return false;
    table = formats::ReadPedPop(text.data(), text.size(), formats::kPedPopFile, PedPopAreaOf);
    // With null areas this does nothing, but the table has been filled and the result is still
    // true.
    LoadAreaNumbers(table, areas, count);
    return true;
}
