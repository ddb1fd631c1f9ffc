/*
 * Writes a gravity switch and factor onto the ped as the track begins; its End does not put the
 * former values back.
 */
#include "game/actiontree/tracks/GravityTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"

namespace {
const StoredField kGravityFields[] = {
    AT_STORED_FIELD(GravityTrack, m_bGravityOn, 24, S32),
    AT_STORED_FIELD(GravityTrack, m_fGravity, 28, F32),
};
}  // namespace

AT_TRACK_LAYOUT(GravityTrack, kGravityFields);
ActionTreeName GravityTrack::m_MembersClassName("GravityTrack");

void GravityTrack::Reset() {
    m_bGravityOn = 0;
    m_fGravity = 0.016f;
}

bool GravityTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    // Replaces bit 0 alone and keeps the other flags: 0x06 with the switch on becomes 0x07.
    ped->m_nGravityFlags = static_cast<uint8_t>((ped->m_nGravityFlags & ~1u) | (m_bGravityOn & 1));
    ped->m_fGravityFactor = m_fGravity;
    return true;
}
