/*
 * Makes a ped react to a made-up blow, and passes a prank move to the prank service. The hit track
 * computes a direction from the ped's own facing, plays the reaction, then writes the push into
 * the hit record of the ped's context, where HitAnimationTrack looks for it. The prank track keeps
 * no state of its own: the service starts, updates and ends the prank.
 */
#include "game/actiontree/tracks/HitReactTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/PrankService.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kHitReactFields[] = {
    AT_STORED_FIELD(HitReactTrack, m_ReactionName, 0x18, String),
    AT_STORED_FIELD(HitReactTrack, m_fDamage, 0x1C, F32),
    AT_STORED_FIELD(HitReactTrack, m_fOptionA, 0x20, F32),
    AT_STORED_FIELD(HitReactTrack, m_fOptionB, 0x24, F32),
    AT_STORED_FIELD(HitReactTrack, m_fPushTime, 0x28, F32),
    AT_STORED_FIELD(HitReactTrack, m_fPushDistance, 0x2C, F32),
    AT_STORED_FIELD(HitReactTrack, m_bOption, 0x30, S32),
    AT_STORED_FIELD(HitReactTrack, m_Direction, 0x34, S32),
};
const StoredField kPrankFields[] = {
    AT_STORED_FIELD(PrankSystemTrack, m_PrankMove, 0x18, S32),
    AT_STORED_FIELD(PrankSystemTrack, m_PrankController, 0x1C, S32),
};

// The hit record of the ped's own context; null when it has none.
HitRecord* OwnHitRecord(CPed* ped) {
    ActionContext* own = ped != nullptr ? ped->GetContext() : nullptr;
    return own != nullptr ? own->m_pHitRecord : nullptr;
}

}  // namespace

AT_TRACK_LAYOUT(HitReactTrack, kHitReactFields);
AT_TRACK_LAYOUT(PrankSystemTrack, kPrankFields);
ActionTreeName HitReactTrack::m_MembersClassName("HitReactTrack");
ActionTreeName PrankSystemTrack::m_MembersClassName("PrankSystemTrack");

void HitReactTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_ReactionName = ActionTreeString();
    m_fDamage = 0.0f;
    m_fOptionA = -1.0f;
    m_fOptionB = 0.0f;
    m_fPushTime = -1.0f;
    // A distance of -1 asks for no push, since HitAnimationTrack pushes only for a distance above
    // 0.
    m_fPushDistance = -1.0f;
    m_bOption = 0;
    m_Direction = 0;
}

CPed* HitReactTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

bool HitReactTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    const CVector forward = ped->GetForwardVector();
    CVector direction(0.0f, 0.0f, 0.0f);
    // The vector is the way the blow travels, so a hit from the front runs against the ped's
    // forward: facing (0, 1, 0) gives (0, -1, 0).
    if (m_Direction == kFromFront) direction = CVector(-forward.x, -forward.y, -forward.z);
    if (m_Direction == kFromBehind) direction = forward;
    CVector position = ped->GetPosition();
    ped->PlayHitReaction(m_fDamage, 0.0f, nullptr, -1, &position, &direction, nullptr, false,
                         m_ReactionName.GetString(), false, m_fOptionA, m_fOptionB, m_bOption != 0, true, false, -1,
                         0.0f, COLLISION_TYPE_NONE);
    // Written after the reaction is started, so that these values replace whatever that call left
    // in the record.
    if (HitRecord* record = OwnHitRecord(ped)) {
        record->m_fTimeSinceHit = -0.95f;
        record->m_fPushDistance = m_fPushDistance;
        record->m_fPushTime = m_fPushTime;
    }
    return false;
}

bool HitReactTrack::Update(float) {
    if (HitRecord* record = OwnHitRecord(OwnerPed())) record->m_fTimeSinceHit = 0.0f;
    return true;
}

// The prank ends with the track object, not in an End method, so the object's lifetime decides how
// long it can last.
PrankSystemTrack::~PrankSystemTrack() { PrankService().EndCurrentPrank(); }

bool PrankSystemTrack::Begin(ActionContext* context) {
    // The controller goes first although the move is stored first; both are plain integers, so the
    // compiler would not notice a swap.
    PrankService().StartPrank(m_PrankController, m_PrankMove, conditionpeds::Ped(context));
    return true;
}

bool PrankSystemTrack::Update(float) { return PrankService().UpdatePrank(); }
