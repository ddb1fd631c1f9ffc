#include "game/peds/CivilianPed.h"

#include "game/peds/PedEnums.h"

CCivilianPed::CCivilianPed(unsigned int modelIndex, uint8_t createdBy, bool noGiftWeapon)
    : CPed(modelIndex, createdBy) {
    InitFromStatsProfile(nullptr, noGiftWeapon);
    if (++m_siCreationCounter > kMaxCreationCounter) m_siCreationCounter = 0;
    const int slot = GetPoolIndex();
    m_nUniqueId = static_cast<uint32_t>(slot >= 0 ? slot : 0) + 256u * static_cast<uint32_t>(m_siCreationCounter);
}

void CCivilianPed::ProcessControl() {
    if (m_nCreatedBy == 3) return;
    if (m_nPedType == PedTypeEnum::SHOPKEEP) m_PedFlags.Set(kPedFlagOnGround, true);
    CPed::ProcessControl();
}
