#pragma once
// How many ambient cars, bikes and police cars a trigger's area may hold in
// each time period of the day (0 day, 1 class, 2 night, 3 curfew).
#include <cstddef>

#include "base/Archive.h"
#include "formats/WorldData.h"
#include "game/vehicles/ObjectNumbersInfo.h"

template <typename T, typename U>
class CPool;

namespace AmbientVehicle_Consts {
inline constexpr const char* AMBIENTVEHICLES_DAY = formats::dat::kAmbientVehiclePeriods[0];
inline constexpr const char* AMBIENTVEHICLES_CLASS = formats::dat::kAmbientVehiclePeriods[1];
inline constexpr const char* AMBIENTVEHICLES_NIGHT = formats::dat::kAmbientVehiclePeriods[2];
inline constexpr const char* AMBIENTVEHICLES_CURFEW = formats::dat::kAmbientVehiclePeriods[3];
inline constexpr const char* AMBIENTVEHICLES_TOTAL = formats::dat::kNumbersTotal;
}  // namespace AmbientVehicle_Consts

// One record per period; pooled (11): a full pool makes `new` give null.
class CAreaAmbientVehicleInfo : public IArchivable {
public:
    static constexpr int kNumPeriods = 4;
    static constexpr int kPoolSize = 11;

    CAreaAmbientVehicleInfo() = default;
    CAreaAmbientVehicleInfo(const CAreaAmbientVehicleInfo& other) = default;
    CAreaAmbientVehicleInfo& operator=(const CAreaAmbientVehicleInfo& other) = default;
    ~CAreaAmbientVehicleInfo() override = default;

    // Creates the pool once.
    static void Init();
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Each period's record is emptied before it is read.
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive& archive) const override;
    // A period's record (by "TOTAL", "CAR", "BIKE", "POLICECAR").
    static void ReadRecord(Archive& archive, CAmbientVehicleInfo& info);
    static void WriteRecord(Archive& archive, const CAmbientVehicleInfo& info);

    // The period's record; a period outside 0-3 gives the day's.
    const CAmbientVehicleInfo& GetInfo(int period) const;

    CAmbientVehicleInfo m_aInfo[kNumPeriods];

    static inline CPool<CAreaAmbientVehicleInfo, CAreaAmbientVehicleInfo>* s_pCAreaAmbientVehicleInfoPool = nullptr;
};
