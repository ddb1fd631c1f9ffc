#include "game/ai/PedAlly.h"

#include "game/peds/Ped.h"

bool PedAlly::IsAllyOfPlayer() const {
    const CPed* leader = m_pAllyLeader.Get();
    return leader != nullptr && leader->IsPlayer();
}
