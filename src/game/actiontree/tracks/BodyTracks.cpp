#include "game/actiontree/tracks/BodyTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/TrackPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"

namespace {

const StoredField kSetPosRotFields[] = {
    AT_STORED_FIELD(SetPosRotTrack, m_Position[0], 24, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_Position[1], 28, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_Position[2], 32, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_fHeadingDegrees, 36, F32),
};

constexpr float kPosRotDegrees = 3.14159265f / 180.0f;

}  // namespace

AT_TRACK_LAYOUT(SetPosRotTrack, kSetPosRotFields);
const StoredLayout AttemptAnchorToVehicleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout SetWorldAnchorTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName SetPosRotTrack::m_MembersClassName("SetPosRotTrack");
ActionTreeName AttemptAnchorToVehicleTrack::m_MembersClassName("AttemptAnchorToVehicleTrack");
ActionTreeName SetWorldAnchorTrack::m_MembersClassName("SetWorldAnchorTrack");

void SetPosRotTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Position[0] = m_Position[1] = m_Position[2] = 0.0f;
    m_fHeadingDegrees = 0.0f;
}

bool SetPosRotTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = TrackPed(context);
    if (ped == nullptr) return false;
    ped->SetPosition(m_Position[0], m_Position[1], m_Position[2]);
    ped->SetPedHeading(m_fHeadingDegrees * kPosRotDegrees);
    ped->UpdateQvlMatrix();
    return false;
}

bool AttemptAnchorToVehicleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = TrackPed(context)) ped->AttemptAnchorToVehicle();
    return false;
}

bool SetWorldAnchorTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = TrackPed(context);
    auto* player = ped != nullptr && ped->IsPlayer() ? dynamic_cast<CPlayerPed*>(ped) : nullptr;
    if (player != nullptr) player->SetGrappleHookAnchorToLastPosition();
    return false;
}
