/*
 * Walks peds to their points of interest, keeps them there sitting, watching or talking, lets them
 * go again, makes or joins points at run time, and takes peds out through dock locations. Tracks
 * that work on a ped's point look it up anew through POICurrent instead of storing it, and those
 * that stay there end when the lookup fails. Each ped of a ring runs its own HangOutTrack, so the
 * talk lives in their shared group, whose running flag, last line and speaker decide whose turn it
 * is. DockTrack does store its location and must confirm it with the manager before reading it.
 */
#include "game/actiontree/tracks/POITracks.h"

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/POI.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechManager.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

using POIIntent = ActionIntention;

constexpr int kPOISpectator = 1, kPOIHangOut = 2, kPOIScenario = 3;
constexpr uint32_t kChatPauseMs = 3000;
constexpr float kChatPlayerRange = 10.0f;
// After a line of this event the one who said it goes on.
constexpr int kChatSelfReplyEvent = 77;

// The ped's pointer is checked with the manager before it is used, so a null ped and a point that
// is no longer live both give null.
CPOI* POICurrent(const CPed* ped) {
    return ped != nullptr && POIManager::IsLivePOI(ped->m_pCurrentPOI) ? static_cast<CPOI*>(ped->m_pCurrentPOI)
                                                                        : nullptr;
}

bool POIIsOfType(const CPOI* poi, int type) { return poi != nullptr && POIManager::GetPOIType(poi) == type; }

// Reads the ped unchecked, so callers first make sure of a current point, which implies a ped. The
// type test has to come before the cast because a ped's group can be of another kind.
CPOIGroup* POIGroupOfPed(const CPed* ped) {
    auto* group = static_cast<CPedGroup*>(ped->m_pPedGroup);
    return group != nullptr && group->m_nGroupType == CPOIGroup::kGroupTypePOI ? static_cast<CPOIGroup*>(group)
                                                                               : nullptr;
}

void POIReleaseFrom(CPed* ped) {
    if (CPOI* poi = POICurrent(ped)) poi->ReleasePed(ped);
}

float POINodeTime(const ActionContext* context) {
    return context != nullptr && context->m_pController != nullptr ? context->m_pController->m_fNodeTime : 0.0f;
}

bool POISocializing(const CPed* ped) { return ped->m_PedSocial.IsSocializing(); }

}  // namespace

// The random limit is drawn anew on each call, so the end is not fixed in advance: with 10 and 20,
// a call at time 11 ends the stay only if the draw falls below 11, but repeated calls make an
// early end likely. With shortest above longest the limit is fixed at twice the shortest, so 10
// and 0 give 20.
bool POIStayIsOver(float t, float shortest, float longest) {
    const float limit = shortest > longest ? 2.0f * shortest : CGeneral::GetRandomNumberInRange(shortest, longest);
    return t > limit && (t > shortest || t > longest);
}

// ----- Clear

const StoredLayout ClearPOITrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, ClearPOITrack::kStoredSize};
ActionTreeName ClearPOITrack::m_MembersClassName("ClearPOITrack");

bool ClearPOITrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Releases the ped on the first update and ends at once.
bool ClearPOITrack::Update(float) {
    if (CPed* ped = conditionpeds::Ped(m_pContext)) POIReleaseFrom(ped);
    return false;
}

// ----- Move to the point

namespace {
const StoredField kMoveToPOIFields[] = {AT_STORED_FIELD(MoveToPOITrack, m_bFaceHeading, 24, S32)};
}  // namespace

AT_TRACK_LAYOUT(MoveToPOITrack, kMoveToPOIFields);
ActionTreeName MoveToPOITrack::m_MembersClassName("MoveToPOITrack");

void MoveToPOITrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bFaceHeading = 0;
}

bool MoveToPOITrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bArrived = 0;
    return true;
}

// Walks first and turns second. m_bArrived is set only when both are done, so it stays 0 when the
// point disappears or the path proves partial.
bool MoveToPOITrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPOI* poi = POICurrent(ped);
    if (poi == nullptr) return false;
    if (ped->m_SteeringBehaviour.MakeForTarget(poi->GetPosition(), 0x14, 0.4f, 0.3f, nullptr, 0))
        return !ped->m_SteeringBehaviour.HasPartialPath();
    if (m_bFaceHeading != 0) {
        const CVector heading = CGeneral::GetVectorFromWorldEditorHeading(poi->m_fHeading);
        CVector forward = ped->GetForwardVector();
        // Flattened and brought back to unit length, so that a tilt does not lower the dot
        // product. Against a unit heading, 0.998 allows about 3.6 degrees of error.
        forward.z = 0.0f;
        forward.Normalize();
        if (DotProduct(heading, forward) < 0.998f) {
            if (POIIntent* intention = ped->GetActionIntention()) {
                intention->m_IntentionVectors[0] = heading;
                intention->m_IntentionVectors[1] = heading;
            }
            return true;
        }
    }
    m_bArrived = 1;
    return false;
}

// ----- Sit

namespace {
const StoredField kSitDownFields[] = {
    AT_STORED_FIELD(SitDownTrack, m_fShortest, 24, F32),
    AT_STORED_FIELD(SitDownTrack, m_fLongest, 28, F32),
};
}  // namespace

AT_TRACK_LAYOUT(SitDownTrack, kSitDownFields);
ActionTreeName SitDownTrack::m_MembersClassName("SitDownTrack");

void SitDownTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fShortest = 10.0f;
    m_fLongest = 20.0f;
}

bool SitDownTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Drawn once, unlike the limit in POIStayIsOver, so the length of the stay is settled here: 10
    // and 20 with a draw of 0.25 give 12.5. A longest that is not above the shortest gives the
    // shortest.
    m_fSitTime = m_fLongest > m_fShortest ? m_fShortest + base::RandomReal() * (m_fLongest - m_fShortest) : m_fShortest;
    CPed* ped = conditionpeds::Ped(context);
    if (POICurrent(ped) != nullptr) {
        if (POIIntent* intention = ped->GetActionIntention())
            intention->SetActionRequest(POIIntent::SIT, POIIntent::ActionRequestState::CHARGE, 0.0f);
    }
    return true;
}

bool SitDownTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (POICurrent(ped) == nullptr) return false;
    POIIntent* intention = ped->GetActionIntention();
    if (intention != nullptr && !intention->IsActionRequested(POIIntent::SIT))
        intention->SetActionRequest(POIIntent::SIT, POIIntent::ActionRequestState::CHARGE, 0.0f);
    // Only peds with this creation value get up because of time or company; the others sit until
    // their point is gone or something else ends the track.
    if (ped->m_nCreatedBy == 1 &&
        (POINodeTime(m_pContext) > m_fSitTime || POISocializing(ped) || ped->m_PedSocial.GetWantsToSocialize()))
        return false;
    return true;
}

bool SitDownTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    POIReleaseFrom(ped);
    // Counterpart of the charge made in Begin and Update. It is sent even if the point is already
    // gone, so that the request does not stay charged.
    if (POIIntent* intention = ped->GetActionIntention())
        intention->SetActionRequest(POIIntent::SIT, POIIntent::ActionRequestState::RELEASE, 0.0f);
    return false;
}

// ----- Spectate

namespace {
const StoredField kSpectatorFields[] = {
    AT_STORED_FIELD(SpectatorTrack, m_fShortest, 24, F32),
    AT_STORED_FIELD(SpectatorTrack, m_fLongest, 28, F32),
};
}  // namespace

AT_TRACK_LAYOUT(SpectatorTrack, kSpectatorFields);
ActionTreeName SpectatorTrack::m_MembersClassName("SpectatorTrack");

void SpectatorTrack::Reset() {
    m_bKeepNodeAlive = 1;
    // Shortest above longest selects the fixed limit in POIStayIsOver, here 20.
    m_fShortest = 10.0f;
    m_fLongest = 0.0f;
}

bool SpectatorTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SpectatorTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPOI* poi = POICurrent(ped);
    CPOIGroup* group = poi != nullptr ? POIGroupOfPed(ped) : nullptr;
    if (!POIIsOfType(poi, kPOISpectator) || group == nullptr) return false;
    if (POIStayIsOver(POINodeTime(m_pContext), m_fShortest, m_fLongest)) return false;
    group->UpdatePedMovement(ped);
    ped->m_vecLookAtPoint = poi->GetPosition() + ped->GetForwardVector();
    return true;
}

bool SpectatorTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    // Update's look-at point would otherwise stay on the ped after the track.
    ped->m_vecLookAtPoint = CVector(0.0f, 0.0f, 0.0f);
    POIReleaseFrom(ped);
    ped->m_bSettledAsSpectator = false;
    return false;
}

// ----- Hang out

namespace {
const StoredField kHangOutFields[] = {
    AT_STORED_FIELD(HangOutTrack, m_fShortest, 24, F32),
    AT_STORED_FIELD(HangOutTrack, m_fLongest, 28, F32),
};
}  // namespace

AT_TRACK_LAYOUT(HangOutTrack, kHangOutFields);
ActionTreeName HangOutTrack::m_MembersClassName("HangOutTrack");

void HangOutTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fShortest = 10.0f;
    m_fLongest = 0.0f;
    // Raised by Update when the stay is over or the point or group no longer fits. End reads it to
    // tell this from a track ended from outside, which leaves the ped at its point unless it is
    // socializing.
    m_bLeave = 0;
}

bool HangOutTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

namespace {
// A line of a ring's talk: the ring's point, where its speaker stands, the
// line and the game's time, so a run's trace tells the rings apart.
void TraceRingLine(const char* what, const CPOI* poi, const CPed* ped, int event) {
    MARROWFEN_TRACE(what, poi->GetPosition().x, poi->GetPosition().y, ped->GetPosition().x, ped->GetPosition().y,
                    event, static_cast<int>(CTimer::m_snTimeInMilliseconds));
}
}  // namespace

void HangOutTrack::Say(CPed* ped, CPOIGroup* group, int event) {
    group->m_LastSpeech = SpeechManager::AssembleEvent(ped, group, nullptr, event, nullptr, nullptr, false, false, -1,
                                                       nullptr);
    group->m_nLastSpeechTime = CTimer::m_snTimeInMilliseconds;
    group->m_pSpeaker = ped;
}

// The members of a ring run this on the same group, so the first update to find the talk free
// takes the turn and the others then see a new speaker. A ped that has not settled yet is only
// moved.
bool HangOutTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPOI* poi = POICurrent(ped);
    CPOIGroup* group = poi != nullptr ? POIGroupOfPed(ped) : nullptr;
    if (!POIIsOfType(poi, kPOIHangOut) || group == nullptr) {
        m_bLeave = 1;
        return false;
    }
    CPed* speaker = group->m_pSpeaker.Get();
    // Two zero times mean no limit; without that test the limit would be 0 and the stay over at
    // once. A member whose time is up still waits while the speaker of a running conversation is
    // talking.
    if (ped->m_nCreatedBy != 2 && !(m_fShortest == 0.0f && m_fLongest == 0.0f) &&
        POIStayIsOver(POINodeTime(m_pContext), m_fShortest, m_fLongest) &&
        (!group->m_bConversationRunning || !SpeechManager::PedIsTalking(speaker, 0, 0))) {
        m_bLeave = 1;
        return false;
    }
    group->UpdatePedMovement(ped);
    // Only a ped settled at its place in the ring chats.
    if (!ped->m_bSettledInGroup) return true;

    const int size = group->GetCurrentSize();
    const CPed* player = FindPlayerPed();
    const float toPlayer = player != nullptr ? (player->GetPosition() - ped->GetPosition()).Magnitude() : 1e9f;
    if (toPlayer > kChatPlayerRange && size >= 2 && !group->m_bConversationRunning) return true;

    if (size >= 2 && !group->m_bConversationRunning) {
        // Only the speaker or, without one, any member may open the talk, so a speaker who has
        // left the group would keep the ring silent.
        if (speaker != nullptr && !group->IsMember(speaker)) {
            group->m_pSpeaker = nullptr;
            speaker = nullptr;
        }
        // The pause counts from the group's last line: after a line at 10000 the next opening can
        // come from 13001 on.
        if ((speaker == nullptr || speaker == ped) &&
            CTimer::m_snTimeInMilliseconds - group->m_nLastSpeechTime > kChatPauseMs &&
            SpeechManager::CanPlayAmbientSpeech(ped, kSpeechConversationStart)) {
            const SpeechEventPlayInfo line = SpeechManager::AssembleEvent(
                ped, group, nullptr, kSpeechConversationStart, nullptr, nullptr, false, false, -1, nullptr);
            // A result that still carries the requested event opens nothing: the group's talk
            // stays as it was and a later update can try again.
            if (line.event != kSpeechConversationStart) {
                group->m_bConversationRunning = true;
                group->m_LastSpeech = line;
                group->m_nLastSpeechTime = CTimer::m_snTimeInMilliseconds;
                group->m_pSpeaker = ped;
                TraceRingLine("HangOutTrack::Opens", poi, ped, line.event);
            }
        }
        return true;
    }

    if (size >= 2 && group->m_bConversationRunning && !SpeechManager::IsBusyOrQueued(speaker, -1, -1)) {
        const int e = group->m_LastSpeech.event;
        // Who said the last line is the group's speaker: the record's model
        // byte would take every look-alike in the ring for the speaker, and a
        // ring of one model would never answer itself.
        const bool spokeLast = speaker == ped;
        bool reply;
        // After these lines the talk may pass to another member at random.
        if (e == 89 || e == 91 || e == 96 || e == 99) {
            // For 89, 91 and 96 a roll below 50 continues the talk, even by the one who spoke
            // last; 99 never does.
            reply = e != 99 && base::Random() % 100 < 50;
            if (!reply) {
                // Closing the talk and naming a speaker passes the turn: that member may open the
                // next one after the pause. The remainder keeps the index within the ring, so 7 in
                // a ring of 3 gives 1.
                group->m_bConversationRunning = false;
                group->m_pSpeaker = group->GetValidGroupMember(static_cast<unsigned>(base::Random()) %
                                                               static_cast<unsigned>(size));
            }
        } else if (e == kChatSelfReplyEvent) {
            reply = spokeLast;
        } else {
            reply = !spokeLast;
        }
        if (reply && !SpeechManager::IsBusyOrQueued(speaker, -1, -1)) {
            Say(ped, group, kSpeechConversationContinue);
            TraceRingLine("HangOutTrack::Answers", poi, ped, group->m_LastSpeech.event);
        }
        return true;
    }

    // With the flag left up, a ring that fills again would carry on the old talk instead of
    // opening a new one.
    if (size < 2 && group->m_bConversationRunning) {
        group->m_bConversationRunning = false;
        group->m_LastSpeech = SpeechEventPlayInfo::NoSpeech();
    }
    return true;
}

bool HangOutTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    CPOI* poi = POICurrent(ped);
    CPOIGroup* group = poi != nullptr ? POIGroupOfPed(ped) : nullptr;
    // A point whose group is not built (yet) still lets the ped go: held,
    // it would match its hang-out again and leave again every frame.
    if (poi != nullptr && !(group != nullptr && group->m_bConversationRunning && FindPlayerPed() == nullptr)) {
        if (group != nullptr) {
            // One member's end closes the talk for the whole ring; those who remain can open
            // another after the pause.
            group->m_bConversationRunning = false;
            group->m_LastSpeech = SpeechEventPlayInfo::NoSpeech();
        }
        const bool socializing = POISocializing(ped);
        if (m_bLeave != 0 || socializing) {
            if (group != nullptr) group->m_bForcedFull = true;
            POIReleaseFrom(ped);
        }
        if (!socializing) ped->m_PedSocial.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds;
    }
    // Cleared even if the ped keeps its point, so it has to settle again before it chats.
    ped->m_bSettledInGroup = false;
    ped->m_bGroupPlaceRequest = false;
    return false;
}

// ----- Dynamic points

const StoredLayout JoinDynamicPOITrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                       JoinDynamicPOITrack::kStoredSize};
ActionTreeName JoinDynamicPOITrack::m_MembersClassName("JoinDynamicPOITrack");

bool JoinDynamicPOITrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // A ped that already has a point keeps it and does not join the target's.
    if (ped == nullptr || POICurrent(ped) != nullptr) return true;
    CPed* target = conditionpeds::TargetAsPed(ped);
    if (CDynamicPOI* poi = target != nullptr ? POIManager::FindDynamicPOIByPed(target) : nullptr)
        poi->AddPed(ped, true);
    return true;
}

namespace {
const StoredField kGenerateDynamicPOIFields[] = {AT_STORED_FIELD(GenerateDynamicPOITrack, m_fRadius, 24, F32)};
}  // namespace

AT_TRACK_LAYOUT(GenerateDynamicPOITrack, kGenerateDynamicPOIFields);
ActionTreeName GenerateDynamicPOITrack::m_MembersClassName("GenerateDynamicPOITrack");

void GenerateDynamicPOITrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fRadius = 10.0f;
}

bool GenerateDynamicPOITrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    CVector forward = ped->GetForwardVector();
    // At unit length the forward vector puts the point exactly one unit ahead of the ped, which is
    // then added to it.
    forward.Normalize();
    // A full list of dynamic points makes none: the ped carries on without.
    if (CDynamicPOI* poi = POIManager::CreateDynamicPOI(m_fRadius, ped->GetPosition() + forward, ped->GetHeading()))
        poi->AddPed(ped, true);
    return true;
}

// ----- Scripted scene

const StoredLayout ScriptedAmbientTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                        ScriptedAmbientTrack::kStoredSize};
ActionTreeName ScriptedAmbientTrack::m_MembersClassName("ScriptedAmbientTrack");

bool ScriptedAmbientTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool ScriptedAmbientTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPOI* poi = POICurrent(ped);
    // Scenario points keep their ped after the track; points of other types let it go here.
    if (poi != nullptr && !POIIsOfType(poi, kPOIScenario)) poi->ReleasePed(ped);
    return false;
}

// ----- Dock

namespace {
const StoredField kDockFields[] = {AT_STORED_FIELD(DockTrack, m_bHurry, 24, S32)};

CDocker* POIDockerOf(const CDockLocation* location) {
    return location != nullptr ? CDockManager::GetDocker(location->m_pDocker) : nullptr;
}
}  // namespace

AT_TRACK_LAYOUT(DockTrack, kDockFields);
ActionTreeName DockTrack::m_MembersClassName("DockTrack");

void DockTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bHurry = 0;
}

bool DockTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bSteppingThrough = 0;
    CPed* ped = conditionpeds::Ped(context);
    m_pLocation = ped != nullptr ? ped->m_pDockLocation : nullptr;
    if (m_pLocation == nullptr) return true;
    const CDocker* docker = POIDockerOf(m_pLocation);
    ped->m_bDockRequested = false;
    const bool umbrella = ped->m_pWeapon != nullptr && ped->m_pWeapon->GetModelIndex() == MI_WEAPON_UMBRELLA;
    // The first case that holds wins: the track's own hurry, an umbrella, the docker's hurry flag,
    // then the docker's chance. A run percentage of 30 gives 0.7 on rolls 0 to 29 and 0.3 on the
    // rest.
    if (m_bHurry != 0)
        m_fSpeed = 1.5f;
    else if (umbrella)
        m_fSpeed = 0.3f;
    else if (docker != nullptr && docker->HasFlag(CDocker::kHurry))
        m_fSpeed = 0.7f;
    else if (docker != nullptr && docker->m_nRunPercentage != 0 && base::Random() % 100 < docker->m_nRunPercentage)
        m_fSpeed = 0.7f;
    else
        m_fSpeed = 0.3f;
    return true;
}

// Sets direction and throttle directly instead of steering, because the ped has to go on past the
// location it has already reached.
void DockTrack::WalkAhead(CPed* ped) const {
    POIIntent* intention = ped->GetActionIntention();
    if (intention == nullptr) return;
    const CVector forward = ped->GetForwardVector();
    intention->m_IntentionVectors[0] = forward;
    intention->m_IntentionVectors[1] = forward;
    intention->m_fThrottle = m_fSpeed;
}

bool DockTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr || m_pLocation == nullptr) return false;
    // A script that deletes its docker frees the docker's locations, the one
    // this ped is walking to among them: let it go without reading it.
    if (!CDockManager::HeldDockLocation(m_pLocation)) {
        // The ped may hold another location by now, and that one must stay.
        if (ped->m_pDockLocation == m_pLocation) ped->m_pDockLocation = nullptr;
        m_pLocation = nullptr;
        return false;
    }
    const CVector at = m_pLocation->GetPosition();
    CPropAnim* door = m_pLocation->GetDoor();
    // A doorway without its prop keeps the lock under its trigger's name.
    if (m_pLocation->LockedToPeds() || (door != nullptr && door->GetLocked())) {
        ped->m_pDockLocation = nullptr;
        return false;
    }
    if (door != nullptr) {
        Doors::GetInstance().AddParaDoor(ped, door);
        CPopulation::RecordPedDoorUsage(ped, door);
    } else if (!m_pLocation->IsStillValid()) {
        return false;
    }
    // A hurrying track skips this check and keeps its 1.5. For the others a docker's hurry flag
    // raises the speed to 1.0, even with an umbrella, and nothing lowers it again before the next
    // Begin.
    if (m_bHurry == 0) {
        if (!CDockManager::ValidDockLocation(m_pLocation)) {
            ped->m_pDockLocation = nullptr;
            return false;
        }
        const CDocker* docker = POIDockerOf(m_pLocation);
        if (docker != nullptr && docker->HasFlag(CDocker::kHurry)) m_fSpeed = 1.0f;
    }
    // The checks above still apply while stepping through, so a door that locks now ends the
    // track. Otherwise the ped walks on until its alpha is 0 and is then flagged for destruction.
    if (m_bSteppingThrough != 0) {
        WalkAhead(ped);
        if (ped->GetAlpha() == 0) ped->FlagToDestroyWhenNextProcessed();
        return true;
    }
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(at, 0x1C, m_fSpeed, 0.75f, nullptr, 0);
    if (ped->m_SteeringBehaviour.HasPartialPath()) {
        ped->m_pDockLocation = nullptr;
        return false;
    }
    // Having stopped is not enough: the ped must also be within 0.75 of the location before the
    // fade begins. Otherwise the next update steers again.
    if (!moving && ped->m_SteeringBehaviour.ReachedPosition(at, 0.75f)) {
        WalkAhead(ped);
        ped->m_PedFlags.Set(kPedFlagFadingOut, true);
        m_bSteppingThrough = 1;
    }
    return true;
}
