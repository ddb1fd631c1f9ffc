#include "game/minigames/dodgeball/DodgeballMatchRules.h"

#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/streaming/PedModelInfo.h"

namespace dodgeball_rules {

bool MatchActive() { return false; }
bool IsParticipant(const CPed*) { return false; }
float DuckingPercent(const CEntity*) { return 0.0f; }
bool ReadiedCatch(const CPed*) { return false; }
void Catch(CPed*) {}
bool SameTeam(const CEntity*, const CEntity*) { return false; }
void MarkHitEnemy() {}
bool HitParticipant(CPed*) { return false; }

bool IsFemale(const CPed* ped) {
    const CPedModelInfo* info = ped != nullptr ? pedcategory::PedModelInfoOf(ped->m_nModelIndex) : nullptr;
    return info != nullptr && info->IsFemale();
}

}  // namespace dodgeball_rules

namespace dodgeball_rules {

bool HelpShown() { return false; }
void SetHelp(bool) {}
int WinningTeam() { return -1; }

}  // namespace dodgeball_rules

namespace dodgeball_rules {

bool CameraArena(DodgeballCamArena&) { return false; }
int CameraTrackPoints(uint32_t, CVector*, int) { return 0; }
bool PlayerHasTarget() { return false; }

}  // namespace dodgeball_rules
