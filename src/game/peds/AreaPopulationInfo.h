#pragma once
// How many ambient peds of each type an area, or a trigger inside it, may
// hold in each time period of the day (0 day, 1 class, 2 night, 3 curfew).
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "base/containers/FixedSizedVector.h"
#include "formats/WorldData.h"
#include "game/vehicles/ObjectNumbersInfo.h"

class CVector;
class Trigger;
namespace formats {
struct PedPopTable;
}
template <typename T, typename U>
class CPool;

namespace Population_Consts {
inline constexpr const char* POPULATION_DAY = formats::dat::kPopulationPeriods[0];
inline constexpr const char* POPULATION_CLASS = formats::dat::kPopulationPeriods[1];
inline constexpr const char* POPULATION_NIGHT = formats::dat::kPopulationPeriods[2];
inline constexpr const char* POPULATION_CURFEW = formats::dat::kPopulationPeriods[3];
inline constexpr const char* POPULATION_TOTAL = formats::dat::kNumbersTotal;
}  // namespace Population_Consts

// The numbers of the 12 ambient ped types (PedTypeEnum order) with the
// cars and bikes of one period.
class CPopulationInfo : public CObjectNumbersInfo, public IArchivable {
public:
    static constexpr int kNumTypes = 12;
    CPopulationInfo() : CObjectNumbersInfo(kNumTypes) {}
    CPopulationInfo(const CPopulationInfo& other);
    CPopulationInfo& operator=(const CPopulationInfo& other);
    ~CPopulationInfo() override = default;

    int GetNumTypes() const override { return kNumTypes; }
    // The record is emptied first: reading it twice never grows it.
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive& archive) const override;

    int32_t m_nCars = 0;
    int32_t m_nBikes = 0;
};

// One record per period; pooled (70): a full pool makes `new` give null.
class CAreaPopulationInfo : public IArchivable {
public:
    static constexpr int kNumPeriods = 4;
    static constexpr int kPoolSize = 70;

    CAreaPopulationInfo() = default;
    CAreaPopulationInfo(const CAreaPopulationInfo& other) = default;
    CAreaPopulationInfo& operator=(const CAreaPopulationInfo& other) = default;
    ~CAreaPopulationInfo() override = default;

    // Creates the pool once.
    static void Init();
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive& archive) const override;

    // The period's record; period outside 0-3 gives the day's.
    CPopulationInfo& GetInfo(int period);
    const CPopulationInfo& GetInfo(int period) const;

    CPopulationInfo m_aInfo[kNumPeriods];

    static inline CPool<CAreaPopulationInfo, CAreaPopulationInfo>* s_pCAreaPopulationInfoPool = nullptr;
};

// A trigger carrying population numbers inside a visible area, and the ped
// type whose turf it is (15: nobody's).
struct PopulationTrigger {
    int32_t m_eTurfPedType = 15;
    Trigger* m_pTrigger = nullptr;
};

// A visible area's own numbers (from the population file) and the
// population triggers loaded in it.
class CVisibleAreaPopulationInfo {
public:
    static constexpr uint32_t kMaxTriggers = 40;
    static constexpr int kNoTurf = 15;

    // Adds the trigger once (a trigger of the same name is the same one).
    // False when it is there already, or the list is full (said once).
    bool AddTrigger(Trigger* trigger);
    bool RemoveTrigger(const Trigger* trigger);
    // The turf ped type of the trigger named by nameHash; false when absent.
    bool SetTriggerPedType(uint32_t nameHash, int pedType);
    // The record of the nearest trigger containing the position, else the
    // area's own. in3D: the population's choice of trigger test.
    const CPopulationInfo& GetPopulationInfo(int period, const CVector& position, bool in3D) const;
    bool IsSpawnPosOnTurf(int pedType, const CVector& position, bool in3D) const;
    // In 3D, or on (x, y) alone; null: false.
    static bool IsPointWithinTrigger(const CVector& p, const Trigger* trigger, bool in3D);
    int GetNumTriggers() const { return static_cast<int>(m_aTriggers.GetSize()); }
    void ClearTriggers() { m_aTriggers.Clear(); }

    // Each area block's period lines into its area's own numbers (areas
    // holds 64, one per area code); a period line missing from the table
    // leaves that period as it was.
    static void LoadAreaNumbers(const formats::PedPopTable& table, CVisibleAreaPopulationInfo* areas, int count);
    // Reads "Config/Dat/PedPop.dat" from the disc into table and the areas'
    // numbers; false (said) when the file cannot be read.
    static bool LoadPopulationFile(formats::PedPopTable& table, CVisibleAreaPopulationInfo* areas, int count);

    CAreaPopulationInfo m_Info;
    FixedSizedVector<PopulationTrigger, kMaxTriggers> m_aTriggers;
};
