/*
 * Turns a node's stored settings into requests to the speech manager and keeps the table of holds
 * that can make a requested line wait. SpeechTrack::Begin takes a slot and passes it to the
 * manager together with SpeechTrackStartedCallback, which answers whether the line may start.
 * After that the slot is shared: SpeechStartTrack marks it as started, while the callback and the
 * per-frame UpdateSpeechCallbackList free it once the hold is over. The remaining tracks do their
 * work with one call from Begin.
 */
#include "game/actiontree/tracks/SpeechTracks.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/core/GameState.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// Each row ties a member to its offset and type in the stored track, so a member that moves or
// changes type needs its row changed too. The context pointer at 72 has no row because Begin fills
// it.
const StoredField kSpeechFields[] = {
    AT_STORED_FIELD(SpeechTrack, m_nEvent, 24, S32),
    AT_STORED_FIELD(SpeechTrack, m_bSpecificItem, 28, S32),
    AT_STORED_FIELD(SpeechTrack, m_nItem, 32, S32),
    AT_STORED_FIELD(SpeechTrack, m_nVolumeTable, 36, S32),
    AT_STORED_FIELD(SpeechTrack, m_nHoldKind, 40, S32),
    AT_STORED_FIELD(SpeechTrack, m_fHoldTimeOut, 44, F32),
    AT_STORED_FIELD(SpeechTrack, m_bAssemble, 48, S32),
    AT_STORED_FIELD(SpeechTrack, m_vecFixed[0], 52, F32),
    AT_STORED_FIELD(SpeechTrack, m_vecFixed[1], 56, F32),
    AT_STORED_FIELD(SpeechTrack, m_vecFixed[2], 60, F32),
    AT_STORED_FIELD(SpeechTrack, m_bSkipAmbientTest, 64, S32),
    AT_STORED_FIELD(SpeechTrack, m_UnreadText, 68, String),
};
const StoredField kRemoveQueuedFields[] = {AT_STORED_FIELD(RemoveAllQueuedSpeechTrack, m_bThroughManager, 24, S32)};
const StoredField kFilterFields[] = {AT_STORED_FIELD(SpeechPriorityFilterTrack, m_nPriority, 24, S32)};

constexpr int kSpeechLoudEvent = 108;
constexpr int kSpeechLoudArea = 45;
constexpr const char* kSpeechLoudMission = "3_04";

// Cancels everything the ped has queued or is saying.
void CancelHeldSpeechOf(const CPed* ped) {
    SpeechManager::RemoveAllSpeechForPed(ped, SpeechManager::kCancelReplaced, SpeechManager::Priority_Highest);
}

// Speech is made louder in a minigame, in the loud area, for the loud event
// and for a ped in a vehicle during the one mission that needs it.
bool SpeechIsLoud(int event, const CPed* ped) {
    if (event == kSpeechLoudEvent || CMiniGameSystem::IsActive() || CGameState::currArea == kSpeechLoudArea) return true;
    if (ped == nullptr || !ped->IsInVehicle()) return false;
    // The mission is looked up by name only for a ped in a vehicle. A negative index means it was
    // not found, and the speech keeps its normal volume.
    const int mission = g_MissionMgr.FindMission(kSpeechLoudMission);
    return mission >= 0 && g_MissionMgr.SecInst().IsMissionRunning(mission);
}

}  // namespace

AT_TRACK_LAYOUT(SpeechTrack, kSpeechFields);
const StoredLayout SpeechStartTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(RemoveAllQueuedSpeechTrack, kRemoveQueuedFields);
AT_TRACK_LAYOUT(SpeechPriorityFilterTrack, kFilterFields);
const StoredLayout SoundClearSpeechFilterTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
// This track and the two after it add no rows of their own; the priority at 24 comes from the
// parent layout.
const StoredLayout SoundSetSpeechPriorityFilterTrack::s_StoredLayout{&SpeechPriorityFilterTrack::s_StoredLayout,
                                                                     nullptr, 0, kStoredSize};
const StoredLayout SoundAddSpeechPriorityFilterTrack::s_StoredLayout{&SpeechPriorityFilterTrack::s_StoredLayout,
                                                                     nullptr, 0, kStoredSize};
const StoredLayout SoundRemoveSpeechPriorityFilterTrack::s_StoredLayout{
    &SpeechPriorityFilterTrack::s_StoredLayout, nullptr, 0, kStoredSize};
// The address of a slot travels through the speech manager as callback data, so the slots sit in
// static storage and the pointer stays valid even after a hold has ended.
SpeechTrack::SpeechCallbackInfo SpeechTrack::SpeechCallbackInfoList[SpeechTrack::kHolds];
ActionTreeName SpeechTrack::m_MembersClassName("SpeechTrack");
ActionTreeName SpeechStartTrack::m_MembersClassName("SpeechStartTrack");
ActionTreeName RemoveAllQueuedSpeechTrack::m_MembersClassName("RemoveAllQueuedSpeechTrack");
ActionTreeName SoundSetSpeechPriorityFilterTrack::m_MembersClassName("SoundSetSpeechPriorityFilterTrack");
ActionTreeName SoundAddSpeechPriorityFilterTrack::m_MembersClassName("SoundAddSpeechPriorityFilterTrack");
ActionTreeName SoundRemoveSpeechPriorityFilterTrack::m_MembersClassName("SoundRemoveSpeechPriorityFilterTrack");
ActionTreeName SoundClearSpeechFilterTrack::m_MembersClassName("SoundClearSpeechFilterTrack");

void SpeechTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nEvent = 0;
    m_bSpecificItem = 0;
    m_nItem = -1;
    m_nVolumeTable = vt_speech;
    m_nHoldKind = kHoldNone;
    m_fHoldTimeOut = 1.5f;
    m_bAssemble = 0;
    for (float& v : m_vecFixed) v = 666.666015625f;
    m_bSkipAmbientTest = 0;
    m_UnreadText.SetString(nullptr);
}

// Settles the volume, the source of the voice and the hold before making the request. The hold
// must be filled in first, because its address goes along with the request.
bool SpeechTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int event = m_nEvent;
    CPed* ped = conditionpeds::Ped(context);
    if (m_bSkipAmbientTest == 0 && !SpeechManager::CanPlayAmbientSpeech(ped, event)) return true;

    const VolumeTableEnum volumeTable =
        SpeechIsLoud(event, ped) ? vt_genericx3 : static_cast<VolumeTableEnum>(m_nVolumeTable);

    // Stays -1 for a ped and for the fixed position; only a loudspeaker prop gets an id from 1 to
    // 3.
    int speaker = -1;
    CVector position(0.0f, 0.0f, 0.0f);
    if (ped == nullptr) {
        // Without a ped only an assembled line can go on, as it alone is given a speaker and a
        // position.
        if (m_bAssemble == 0) return true;
        if (CPropAnim* prop = GetPropFromContext(context)) {
            // Zero marks a prop that matches none of the speaker models, and such a prop stays
            // silent. Model 10222 is at index 1, so it becomes speaker 2.
            speaker = 0;
            for (int i = 0; i < 3; ++i) {
                if (prop->m_nModelIndex == kSpeakerModels[i]) speaker = i + 1;
            }
            if (speaker == 0) return true;
            position = prop->GetPosition();
        } else {
            position = CVector(m_vecFixed[0], m_vecFixed[1], m_vecFixed[2]);
        }
    }

    SpeechCallbackInfo* hold = nullptr;
    if (m_nHoldKind != kHoldNone) {
        // A ped has one hold at a time: a new one replaces the old and
        // what the old one held back.
        for (SpeechCallbackInfo& entry : SpeechCallbackInfoList) {
            // This pass runs before the search for a free slot, so a slot released here can be
            // taken again at once, even when the table was full.
            if (!entry.active || entry.ped.Get() != ped) continue;
            entry.Release();
            // Release only clears the active mark, so the ped can still be read from the slot.
            if (entry.ped.Get() != nullptr) CancelHeldSpeechOf(entry.ped.Get());
        }
        for (SpeechCallbackInfo& entry : SpeechCallbackInfoList) {
            if (entry.active) continue;
            const uint32_t now = CTimer::m_snTimeInMilliseconds;
            const CPed* target = conditionpeds::TargetAsPed(ped);
            entry.active = true;
            entry.started = false;
            entry.kind = m_nHoldKind;
            // A ped aimed at the player gets the fixed 12 seconds and the stored time-out is
            // ignored. Otherwise the default 1.5 seconds at game time 20000 gives an expiry of
            // 21500. The sum is made in double because a float can no longer hold every
            // millisecond above 16777216.
            entry.expiry = target != nullptr && target == FindPlayerPed()
                               ? now + kPlayerHoldMs
                               : static_cast<uint32_t>(static_cast<double>(now) + m_fHoldTimeOut * 1000.0f);
            entry.ped = ped;
            hold = &entry;
            break;
        }
        // With every hold taken the speech plays unheld.
    }
    // A null callback goes with a null hold, so an unheld line has nothing to wait for.
    const SpeechEventPlayInfo::StartedCallback callback = hold != nullptr ? &SpeechTrackStartedCallback : nullptr;
    MARROWFEN_TRACE("SpeechTrack::Begin", event, static_cast<int>(volumeTable), hold != nullptr);

    if (m_bSpecificItem != 0) {
        SpeechManager::SelectSpecificSpeechItem(event, m_nItem, ped, volumeTable, callback, hold, false, false, false);
    } else if (m_bAssemble != 0) {
        // The chosen volume table is not passed on this path; the speaker and position go instead.
        SpeechManager::AssembleEvent(ped, nullptr, nullptr, event, callback, hold, false, true, speaker, &position);
    } else {
        // Item 0 is passed here whatever m_nItem holds, since that field counts only with
        // m_bSpecificItem set.
        SpeechManager::SelectSpecificSpeechItem(event, 0, ped, volumeTable, callback, hold, false, false, false);
    }
    // A request that was not queued has no line left to wait, so its slot is given back now
    // instead of staying taken until it expires.
    if (SpeechManager::LastResult() != SpeechManager::kQueued && hold != nullptr) hold->Release();
    return true;
}

// True lets the line start and false keeps it back. While the hold is running and no word has
// come, the answer is false.
bool SpeechTrackStartedCallback(CPed* ped, void* data) {
    auto* hold = static_cast<SpeechTrack::SpeechCallbackInfo*>(data);
    if (ped == nullptr || hold == nullptr) return true;
    // Either the hold has already ended elsewhere or SpeechStartTrack has given the word; in both
    // cases nothing holds the line any more.
    if (!hold->active || hold->started) {
        hold->Release();
        return true;
    }
    // The hold still counts at the exact expiry: with 21500 it ends at 21501.
    // UpdateSpeechCallbackList uses the same limit.
    if (hold->expiry >= CTimer::m_snTimeInMilliseconds) return false;
    hold->Release();
    // The kind is still readable after the release. A cancelled line must also be answered with
    // false, or it would be allowed to start.
    if (hold->kind == SpeechTrack::kHoldThenCancel) {
        CancelHeldSpeechOf(hold->ped.Get());
        return false;
    }
    return true;
}

// Ends holds by the clock alone, without waiting for the manager to ask about the line.
void SpeechTrack::UpdateSpeechCallbackList() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (SpeechCallbackInfo& entry : SpeechCallbackInfoList) {
        if (!entry.active || entry.expiry >= now) continue;
        // Released before the ped is checked, so a hold whose ped no longer exists still gives its
        // slot back.
        entry.Release();
        const CPed* ped = entry.ped.Get();
        if (ped == nullptr) continue;
        // Taking the callback away leaves the line with nothing to ask, while the other kind drops
        // the line itself.
        if (entry.kind == kHoldThenPlay) SpeechManager::RemoveAnimationCallbackForPed(ped);
        else if (entry.kind == kHoldThenCancel) CancelHeldSpeechOf(ped);
    }
}

bool SpeechStartTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr) return true;
    for (SpeechTrack::SpeechCallbackInfo& entry : SpeechTrack::SpeechCallbackInfoList) {
        if (!entry.active || entry.ped.Get() != owner) continue;
        entry.started = true;
        // The kind changes as well because UpdateSpeechCallbackList looks at the kind and not at
        // the started mark. Otherwise a cancel hold that expired before the callback ran would
        // lose a line that had been given the word.
        entry.kind = SpeechTrack::kHoldThenPlay;
    }
    return true;
}

bool RemoveAllQueuedSpeechTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr) return true;
    if (m_bThroughManager != 0) {
        SpeechManager::RemoveAllSpeechForPed(owner, SpeechManager::kCancelAll, SpeechManager::Priority_Highest);
    } else {
        // Only the model index is passed, so this path cannot tell apart two peds that share a
        // model; the manager path names the ped itself.
        GetSpeechLib().RemoveAllEventsForPed(owner->m_nModelIndex, 0, -1);
    }
    return true;
}

// Priority() keeps just the low byte, so a stored 255 and a stored -1 reach the manager as the
// same character. The add and remove tracks below share this.
bool SoundSetSpeechPriorityFilterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SpeechManager::SetSpeechFilterRegular(Priority());
    return true;
}

bool SoundAddSpeechPriorityFilterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SpeechManager::AddSpeechPriorityFilter(Priority());
    return true;
}

bool SoundRemoveSpeechPriorityFilterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SpeechManager::RemoveSpeechPriorityFilter(Priority());
    return true;
}

bool SoundClearSpeechFilterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SpeechManager::ClearSpeechFilter();
    return true;
}
