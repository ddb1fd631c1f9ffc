#include "game/actiontree/tracks/IdleTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"

const StoredLayout AIUpdateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, AIUpdateTrack::kStoredSize};
ActionTreeName AIUpdateTrack::m_MembersClassName("AIUpdateTrack");
ActionTreeName IdleTrack::m_MembersClassName("IdleTrack");
const StoredLayout IdleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, AIUpdateTrack::kStoredSize};

CPed* AIUpdateTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

bool AIUpdateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool AIUpdateTrack::Update(float) { return OwnerPed() != nullptr; }

bool IdleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // interim(game/vehicles): vehicles keep no autopilot yet, so an ambient
    // driver idling at a standstill is not sent cruising again.
    if (CPed* ped = OwnerPed())
        if (ActionIntention* intention = ped->GetActionIntention()) intention->Clear();
    return true;
}
