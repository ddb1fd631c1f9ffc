/*
 * Stores the vehicle numbers of an area's four periods, moves them to and from an archive, and
 * gives these objects their memory from a fixed pool. Reading and writing go period by period: a
 * small adapter wraps each record so that the archive can treat it as a nested block, and passes
 * the work on to ReadRecord or WriteRecord. Init has to run before the first `new`, because
 * without the pool `new` gives null.
 */
#include "game/peds/AreaAmbientVehicleInfo.h"

#include "base/Pool.h"
#include "base/Trace.h"
#include "game/vehicles/VehicleListEnum.h"

namespace {
// Indexed by period, in the same order as m_aInfo; a changed order here would load one period's
// numbers into another's record.
constexpr const char* kAmbientVehiclePeriodKeys[CAreaAmbientVehicleInfo::kNumPeriods] = {
    AmbientVehicle_Consts::AMBIENTVEHICLES_DAY, AmbientVehicle_Consts::AMBIENTVEHICLES_CLASS,
    AmbientVehicle_Consts::AMBIENTVEHICLES_NIGHT, AmbientVehicle_Consts::AMBIENTVEHICLES_CURFEW};

// The nested record of one period, read through the archive's block calls.
class AmbientVehiclePeriodRecord : public IArchivable {
public:
    // Holds only a reference, so the adapter must not outlive the record; the callers below make
    // one on the stack for each period.
    explicit AmbientVehiclePeriodRecord(CAmbientVehicleInfo& info) : m_info(info) {}
    void ReadFromArchive(Archive& archive) override { CAreaAmbientVehicleInfo::ReadRecord(archive, m_info); }
    void WriteToArchive(Archive& archive) const override { CAreaAmbientVehicleInfo::WriteRecord(archive, m_info); }

private:
    CAmbientVehicleInfo& m_info;
};
}  // namespace

void CAreaAmbientVehicleInfo::Init() {
    MARROWFEN_TRACE("CAreaAmbientVehicleInfo::Init");
    if (s_pCAreaAmbientVehicleInfoPool == nullptr)
        s_pCAreaAmbientVehicleInfoPool =
            new CPool<CAreaAmbientVehicleInfo, CAreaAmbientVehicleInfo>(kPoolSize, "CAreaAmbientVehicleInfoPool");
}

// Being noexcept, a null result here makes the whole `new` expression null and skips the
// constructor, so callers must check the pointer.
void* CAreaAmbientVehicleInfo::operator new(size_t) noexcept {
    return s_pCAreaAmbientVehicleInfoPool != nullptr ? s_pCAreaAmbientVehicleInfoPool->New() : nullptr;
}

void CAreaAmbientVehicleInfo::operator delete(void* p) {
    if (p != nullptr && s_pCAreaAmbientVehicleInfoPool != nullptr)
        s_pCAreaAmbientVehicleInfoPool->Delete(static_cast<CAreaAmbientVehicleInfo*>(p));
}

void CAreaAmbientVehicleInfo::ReadRecord(Archive& archive, CAmbientVehicleInfo& info) {
    info.m_nTotal = 0;
    info.m_aNumbers.Clear();
    archive.Read(&info.m_nTotal, AmbientVehicle_Consts::AMBIENTVEHICLES_TOTAL);
    for (int kind = 0; kind < CAmbientVehicleInfo::kNumTypes; ++kind) {
        // Starts at 0 for every kind, so a label that leaves n untouched counts as none and not as
        // the previous kind's number.
        int n = 0;
        archive.Read(&n, VehicleListEnum::GetName(kind));
        info.SetNumOfType(kind, n);
    }
}

void CAreaAmbientVehicleInfo::WriteRecord(Archive& archive, const CAmbientVehicleInfo& info) {
    archive.Write(info.m_nTotal, AmbientVehicle_Consts::AMBIENTVEHICLES_TOTAL);
    for (int kind = 0; kind < CAmbientVehicleInfo::kNumTypes; ++kind)
        archive.Write(info.GetNumOfType(kind), VehicleListEnum::GetName(kind));
}

void CAreaAmbientVehicleInfo::ReadFromArchive(Archive& archive) {
    for (int period = 0; period < kNumPeriods; ++period) {
        AmbientVehiclePeriodRecord record(m_aInfo[period]);
        archive.Read(&record, kAmbientVehiclePeriodKeys[period]);
    }
}

void CAreaAmbientVehicleInfo::WriteToArchive(Archive& archive) const {
    for (int period = 0; period < kNumPeriods; ++period) {
        // The adapter takes a non-const record because it serves reading too; on this path
        // WriteRecord receives it as const again.
        AmbientVehiclePeriodRecord record(const_cast<CAmbientVehicleInfo&>(m_aInfo[period]));
        archive.Write(record, kAmbientVehiclePeriodKeys[period]);
    }
}

const CAmbientVehicleInfo& CAreaAmbientVehicleInfo::GetInfo(int period) const {
    // The reference points into this object and is good only as long as the object lives.
    return m_aInfo[period >= 0 && period < kNumPeriods ? period : 0];
}
