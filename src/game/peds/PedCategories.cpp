/*
 * Sorts peds into categories by plain tests on the ped type and, for size and age, on the ped's
 * description. Apart from two name hashes worked out on first use, the tests keep no state. A
 * missing description or stat profile gives false or null.
 */
#include "game/peds/PedCategories.h"

#include <cstdint>

#include "base/Hash.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"

namespace pedcategory {

bool IsPlayerType(int pedType) { return pedType == PedTypeEnum::PLAYER1 || pedType == PedTypeEnum::PLAYER2; }

bool IsAuthorityType(int pedType) {
    return pedType == PedTypeEnum::PREFECT || pedType == PedTypeEnum::TEACHER || pedType == PedTypeEnum::COP;
}

bool IsSchoolKidType(int pedType) {
    // The range relies on the enum keeping these types unbroken from NERD to STUDENT.
    return (pedType >= PedTypeEnum::NERD && pedType <= PedTypeEnum::STUDENT) || pedType == PedTypeEnum::GRISP ||
           pedType == PedTypeEnum::PLAYER1;
}

bool IsSmallSchoolKid(int pedType, const CPedModelInfo* info) {
    return IsSchoolKidType(pedType) && info != nullptr && info->GetPedSize() == CharacterSizeEnum::Small;
}

bool IsElderly(const CPedModelInfo* info) {
    if (info == nullptr || info->m_pStatsProfile == nullptr) return false;
    static const uint32_t kOldMale = HashUCstring("STAT_CV_MALE_OLD");
    static const uint32_t kOldFemale = HashUCstring("STAT_CV_FEMALE_OLD");
    const uint32_t hash = info->m_pStatsProfile->m_nameHash;
    return hash == kOldMale || hash == kOldFemale;
}

const CPedModelInfo* PedModelInfoOf(int modelIndex) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(modelIndex);
    // The type is checked before the cast, since an index can belong to another kind of model.
    return info != nullptr && info->m_type == MODELINFO_PED ? static_cast<const CPedModelInfo*>(info) : nullptr;
}

}  // namespace pedcategory
