/*
 * Each track looks up its peds when it updates: FindPlayerPed gives the player, while the rest
 * start from the context that the base's Begin keeps, so Begin must run before Update.
 * PunishTargetOf leads from the context's ped to that ped's current target. The two points tracks
 * prefer a named record found by FindRecord and fall back to their own stored number. The others
 * write straight to ped state: flags, ped memory, targeting or attitudes. Update returns false on
 * each path, whether or not anything was done.
 */
#include "game/actiontree/tracks/PunishmentTracks.h"

#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/Pools.h"
#include "game/core/PunishmentService.h"
#include "game/hud/HUDDetention.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"

namespace {

// Each row ties a member to its byte offset and type in the stored record. The offsets must agree
// with the numbers beside the members in the header and stay below kStoredSize. The context
// pointer exists only at run time, so it has no row.
const StoredField kPlayerPointsFields[] = {
    AT_STORED_FIELD(GivePunishmentPointsToPlayerTrack, m_nPoints, 24, S32),
    AT_STORED_FIELD(GivePunishmentPointsToPlayerTrack, m_RecordName, 28, String),
};
const StoredField kTargetPointsFields[] = {
    AT_STORED_FIELD(GivePunishmentPointsToTargetTrack, m_nPoints, 24, S32),
    AT_STORED_FIELD(GivePunishmentPointsToTargetTrack, m_RecordName, 28, String),
};
const StoredField kWarnTargetFields[] = {
    AT_STORED_FIELD(WarnTargetTrack, m_bWarnAround, 24, S32),
    AT_STORED_FIELD(WarnTargetTrack, m_fRadius, 28, F32),
};

// The lowest attitude value; the step down in DeteriorateAttitudeToAttackerTrack stops here.
constexpr int kAttitudeAbhor = 0;

// The owner's current target as a ped, null without one.
CPed* PunishTargetOf(const ActionContext* context) {
    CPed* owner = conditionpeds::Ped(context);
    return owner != nullptr ? GetEntityAsPed(owner->GetTarget()) : nullptr;
}

bool IsPlayerPedKind(int type) { return type == PedTypeEnum::PLAYER1 || type == PedTypeEnum::PLAYER2; }

}  // namespace

AT_TRACK_LAYOUT(GivePunishmentPointsToPlayerTrack, kPlayerPointsFields);
AT_TRACK_LAYOUT(GivePunishmentPointsToTargetTrack, kTargetPointsFields);
AT_TRACK_LAYOUT(WarnTargetTrack, kWarnTargetFields);
// This track and the next three add no stored fields to Track's, hence the null table and the
// count of 0.
const StoredLayout GiveTargetToFocusTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout PunishableTargetThreatenedTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout WarnTarget2Track::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout DeteriorateAttitudeToAttackerTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                                      kStoredSize};

ActionTreeName GivePunishmentPointsToPlayerTrack::m_MembersClassName("GivePunishmentPointsToPlayerTrack");
ActionTreeName GivePunishmentPointsToTargetTrack::m_MembersClassName("GivePunishmentPointsToTargetTrack");
ActionTreeName GiveTargetToFocusTrack::m_MembersClassName("GiveTargetToFocusTrack");
ActionTreeName PunishableTargetThreatenedTrack::m_MembersClassName("PunishableTargetThreatenedTrack");
ActionTreeName WarnTarget2Track::m_MembersClassName("WarnTarget2Track");
ActionTreeName WarnTargetTrack::m_MembersClassName("WarnTargetTrack");
ActionTreeName DeteriorateAttitudeToAttackerTrack::m_MembersClassName("DeteriorateAttitudeToAttackerTrack");

// A null or empty name returns null before any search, which is how a points track without a
// record name reaches its own number. The class name passed to Find must stay that of the type
// cast to, because the cast itself checks nothing.
const PunishmentButes* PunishmentTrackBase::FindRecord(const ActionTreeString& name) {
    const char* text = name.GetString();
    if (text == nullptr || text[0] == '\0') return nullptr;
    ActionTreeName path[1] = {ActionTreeName("Punishment")};
    return static_cast<const PunishmentButes*>(
        GlobalButes::Find(ActionTreeNamePath(1, path), ActionTreeName(text), PunishmentButes::m_MembersClassName));
}

void GivePunishmentPointsToPlayerTrack::Reset() {
    PunishmentTrackBase::Reset();
    m_nPoints = 0;
}

bool GivePunishmentPointsToPlayerTrack::Update(float) {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return false;
    // A record's points replace m_nPoints, they are not added to it: with m_nPoints 50 and a
    // record of 200 the player gets 200. The HUD message needs the record's crime name, so plain
    // points are added without one.
    if (const PunishmentButes* record = FindRecord(m_RecordName)) {
        HUDDetention::Get().SetPunishmentPointsAddedMessage(record->m_sCrimeName.GetString(), record->m_nPoints,
                                                            true);
        player->IncPunishmentPoints(record->m_nPoints);
    } else {
        player->IncPunishmentPoints(m_nPoints);
    }
    return false;
}

void GivePunishmentPointsToTargetTrack::Reset() {
    PunishmentTrackBase::Reset();
    m_nPoints = 0;
}

bool GivePunishmentPointsToTargetTrack::Update(float) {
    CPed* target = PunishTargetOf(m_pContext);
    if (target == nullptr) return false;
    if (const PunishmentButes* record = FindRecord(m_RecordName)) {
        int given = 0;
        // With a record the punishment service handles the target; the points go directly on the
        // ped only when no record is found.
        PunishmentService().ProcessPunishmentPoints(target, given, record, true, false);
    } else {
        target->IncPunishmentPoints(m_nPoints);
    }
    return false;
}

bool GiveTargetToFocusTrack::Update(float) {
    CPed* owner = conditionpeds::Ped(m_pContext);
    CPed* target = PunishTargetOf(m_pContext);
    CPed* focus = owner != nullptr ? owner->GetPedMemory()->GetFocusPed() : nullptr;
    // A focus ped that is itself the target is left alone, otherwise it would be told to target
    // itself.
    if (target == nullptr || focus == nullptr || focus == target) return false;
    // The same target goes to the focus ped's memory, its ped target and, if it has one, its
    // targeting system, so that the three agree.
    focus->GetPedMemory()->SetEvaluatedPed(target);
    focus->m_PedTarget.SetTarget(target);
    if (TargetingSystem* targeting = focus->GetTargetingSystem()) targeting->SetTarget(target);
    return false;
}

bool PunishableTargetThreatenedTrack::Update(float) {
    if (CPed* target = PunishTargetOf(m_pContext)) target->m_bPunishThreatened = false;
    return false;
}

bool WarnTarget2Track::Update(float) {
    if (CPed* target = PunishTargetOf(m_pContext)) target->m_bWarnedTwice = true;
    return false;
}

void WarnTargetTrack::Reset() {
    PunishmentTrackBase::Reset();
    m_bWarnAround = 0;
    m_fRadius = 1.0f;
}

bool WarnTargetTrack::Update(float) {
    CPed* target = PunishTargetOf(m_pContext);
    if (target == nullptr) return false;
    target->m_PedFlags.Set(kPedFlagWarned, true);
    auto* pool = CPools::ms_pPedPool;
    // The target has been flagged by now, so leaving here still warns it alone.
    if (m_bWarnAround == 0 || pool == nullptr) return false;
    const CVector& at = target->GetPosition();
    // Squared distances are compared to spare a square root, and height is ignored. With a radius
    // of 5 the limit is 25, so a ped 3 away in x and 4 in y is just included.
    const float most = m_fRadius * m_fRadius;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPed* ped = pool->GetSlot(i);
        // Empty pool slots are null, and authority peds are not warned as bystanders.
        if (ped == nullptr || ped->IsAuthority()) continue;
        const CVector& p = ped->GetPosition();
        const float dx = p.x - at.x, dy = p.y - at.y;
        if (dx * dx + dy * dy <= most) ped->m_PedFlags.Set(kPedFlagWarned, true);
    }
    return false;
}

bool DeteriorateAttitudeToAttackerTrack::Update(float) {
    CPed* owner = conditionpeds::Ped(m_pContext);
    const HitRecord* hit = m_pContext != nullptr ? m_pContext->m_pHitRecord : nullptr;
    CPed* attacker = hit != nullptr ? hit->m_Hitter.Get() : nullptr;
    // Only an attacker of one of the two player types counts; a hit by another ped changes
    // nothing.
    if (owner == nullptr || attacker == nullptr || !IsPlayerPedKind(attacker->GetPedType())) return false;
    CAttitudes::DeteriorateAttitude(attacker->GetPedType(), owner->GetPedType());
    // Read after the type-wide call above, so the ped's own step starts from whatever attitude
    // holds then. An attitude of 2 becomes 1, while 0 stays 0.
    const int attitude = owner->GetAttitudeTo(attacker->GetPedType());
    if (attitude > kAttitudeAbhor) owner->SetAttitudeTo(attacker->GetPedType(), attitude - 1);
    return false;
}
