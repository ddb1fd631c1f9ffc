#include "game/peds/CivilianPed.h"

#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/PedEnums.h"

CCivilianPed::CCivilianPed(unsigned int modelIndex, uint8_t createdBy, bool noGiftWeapon)
    : CPed(modelIndex, createdBy) {
    InitFromStatsProfile(nullptr, noGiftWeapon);
    // What the ped does with nothing asked of it: an ambient ped wanders the
    // pavement, a patrol ped follows its path, any other stands idle.
    Objective* fallback = nullptr;
    if (createdBy == 1)
        fallback = new WanderObjective(this, 0.3f);
    else if (createdBy == 4)
        fallback = new FollowPathObjective(this);
    else
        fallback = new IdleObjective(this);
    m_ObjectiveQueue.SetDefaultObjective(fallback);
    if (++m_siCreationCounter > kMaxCreationCounter) m_siCreationCounter = 0;
    const int slot = GetPoolIndex();
    m_nUniqueId = static_cast<uint32_t>(slot >= 0 ? slot : 0) + 256u * static_cast<uint32_t>(m_siCreationCounter);
}

void CCivilianPed::ProcessControl() {
    if (m_nCreatedBy == 3) return;
    if (m_nPedType == PedTypeEnum::SHOPKEEP) m_PedFlags.Set(kPedFlagOnGround, true);
    CPed::ProcessControl();
}
