/*
 * Tells an action tree whether streamed animation, texture, sound or speech data is ready, mostly
 * by asking the manager that owns it. The sound bank, music and cutscene tests also count their
 * own evaluations and pass once a limit is exceeded, so their answer depends on how often they
 * were asked. The animation group test does more than answer: it takes references and can start a
 * load, which a later evaluation then finds finished. The speech tests ask about both channels or
 * about a given speaker.
 */
#include "game/actiontree/conditions/ResourceConditions.h"

#include <iterator>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SpeechLib.h"
#include "game/peds/Ped.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/weapons/Tagging.h"

namespace {

// The counters are not stored data: only the text is read from the image.
const StoredField kSoundBankFields[] = {AT_STORED_FIELD(ConditionIsSoundBankLoaded, m_BankPath, 4, String)};
const StoredField kAnimationGroupFields[] = {
    AT_STORED_FIELD(ConditionAnimationGroupLoaded, m_GroupName, 4, String),
    AT_STORED_FIELD(ConditionAnimationGroupLoaded, m_bRequest, 8, S32),
    AT_STORED_FIELD(ConditionAnimationGroupLoaded, m_fExpireSeconds, 12, F32),
};
const StoredField kSpeechEventFields[] = {AT_STORED_FIELD(ConditionHasSpeechEvent, m_Event, 4, U32)};
const StoredField kSpeechPreloadedFields[] = {
    AT_STORED_FIELD(ConditionIsSpeechPreloaded, m_Event, 4, S32),
    AT_STORED_FIELD(ConditionIsSpeechPreloaded, m_Line, 8, S32),
    AT_STORED_FIELD(ConditionIsSpeechPreloaded, m_bThisPed, 12, S32),
};
const StoredField kSpeechBusyFields[] = {AT_STORED_FIELD(ConditionIsSpeechBusy, m_bThisPed, 4, S32)};
const StoredField kTxdFields[] = {
    AT_STORED_FIELD(ConditionHasTXDLoaded, m_Dictionary, 4, Name),
    AT_STORED_FIELD(ConditionHasTXDLoaded, m_bTagMode, 8, S32),
};

}  // namespace

// The size of 12 covers m_nCalls at 8 as well, although only the path at 4 has a table row.
AT_CONDITION_STATICS(ConditionIsSoundBankLoaded, kSoundBankFields, 12);
AT_DERIVED_CONDITION_STATICS(ConditionIsMusicStreamLoaded, Condition, nullptr, 0, 8);
AT_DERIVED_CONDITION_STATICS(ConditionCutsceneSoundLoaded, Condition, nullptr, 0, 8);
AT_CONDITION_STATICS(ConditionAnimationGroupLoaded, kAnimationGroupFields, 16);
AT_CONDITION_STATICS(ConditionHasTXDLoaded, kTxdFields, 12);
AT_BARE_CONDITION_STATICS(ConditionIsSpeechStreamFree);
AT_CONDITION_STATICS(ConditionHasSpeechEvent, kSpeechEventFields, 8);
AT_CONDITION_STATICS(ConditionIsSpeechPreloaded, kSpeechPreloadedFields, 16);
AT_CONDITION_STATICS(ConditionIsSpeechBusy, kSpeechBusyFields, 8);

bool ConditionIsSoundBankLoaded::Match(ActionContext*) {
    // Evaluations 1 to 100 ask the bank manager; the 101st finds the count above 100, sets it back
    // to 0 and passes, and the cycle starts again. The count also rises while the bank is loaded.
    if (++m_nCalls > kCallsBeforeThrough) {
        m_nCalls = 0;
        return true;
    }
    const char* path = m_BankPath.GetString();
    // An unset path is looked up as index -1.
    return cSfxBankManager::IsBankLoaded(path != nullptr ? cSfxBankManager::GetBankIndex(path) : -1);
}

namespace {

// Counts one more evaluation; true once past the limit, for good. The count
// stops there so that it cannot wrap round.
bool PastCallLimit(int32_t& calls, int32_t limit) { return calls > limit || ++calls > limit; }

}  // namespace

// The count comes first in the expression, so evaluations that find the stream ready are counted
// too. Evaluations 1 to 500 ask the player; the 501st brings the count to 501 and passes without
// asking, as do those after it.
bool ConditionIsMusicStreamLoaded::Match(ActionContext*) {
    return PastCallLimit(m_nCalls, kCallsBeforeThrough) || MusicPlayer::Player(0).IsPreloadReady();
}

bool ConditionCutsceneSoundLoaded::Match(ActionContext*) {
    return PastCallLimit(m_nCalls, kCallsBeforeThrough) ||
           StreamManager::IsStreamLoaded(StreamManager::kCutsceneStream);
}

bool ConditionAnimationGroupLoaded::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const char* name = m_GroupName.GetString();
    if (name == nullptr || ped == nullptr) return false;
    const AM_RenObj* model = ped->m_pAnimInstance;
    if (model == nullptr || model->m_pModel == nullptr || model->m_pModel->m_pHierarchy == nullptr) return false;
    // The hierarchy's group records are the animation manager's to change.
    AM_Hierarchy* hierarchy = const_cast<AM_Hierarchy*>(model->m_pModel->m_pHierarchy);
    int index = -1;
    const AM_AnimGroup* group = hierarchy->GetAnimGroup(name, &index);
    // Both the pointer and the index are needed: the index names the group in the calls that
    // follow, and it stays -1 unless the lookup sets it.
    if (group == nullptr || index < 0) return false;
    if ((group->m_nFlags & AM_AnimGroup::kLoaded) != 0) {
        // A reference is added on each evaluation that finds the group loaded, so asking this
        // condition is not free of effects.
        ped->AddAnimGroupReference(index);
        return true;
    }
    if (m_bRequest == 0) return false;
    // Streaming numbers its entries globally, so the group's index within its hierarchy has to be
    // translated before streaming is asked.
    const int number = CStreaming::GetGlobalIndexFromAGRIndex(hierarchy, static_cast<unsigned>(index));
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(number);
    if (info == nullptr) return false;
    // A load already under way or done is left alone, so that repeated evaluations do not request
    // the group or add the timed reference again.
    if (info->m_status == STREAMSTATE_LOADED || info->m_status == STREAMSTATE_REQUESTED ||
        CStreaming::IsModelLoading(number))
        return false;
    CStreaming::RequestModel(number, 0);
    RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(hierarchy, static_cast<unsigned>(index));
    // Whole seconds, as the expiry is kept.
    const float seconds = m_fExpireSeconds > 0.0f ? static_cast<float>(static_cast<int>(m_fExpireSeconds)) : 0.0f;
    // The fraction is cut off: 2.7 becomes 2, while 0.5 and negative values become 0.
    hierarchy->SetAnimGroupExpire(static_cast<unsigned>(index), seconds);
    // The request has only just been made, so the node waits for a later evaluation to find the
    // group loaded.
    return false;
}

// A key that names no dictionary has none loaded.
bool ConditionHasTXDLoaded::Match(ActionContext*) {
    // Tag mode answers from the pending count alone and does not read m_Dictionary.
    if (m_bTagMode != 0) return g_Tagging.m_tagTexturesPending == 0;
    const int slot = CTxdStore::FindTxdSlot(m_Dictionary.m_Value, -1);
    // A slot can exist before its dictionary is in memory, so finding the slot is not enough.
    return slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr;
}

bool ConditionIsSpeechStreamFree::Match(ActionContext*) {
    // One channel in state 0 is enough; the other may be busy.
    return SpeechManager::SpeechChannelState(false) == 0 || SpeechManager::SpeechChannelState(true) == 0;
}

bool ConditionHasSpeechEvent::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // A negative model index would arrive as a large unsigned number, -1 as 4294967295.
    return ped != nullptr &&
           SpeechManager::CanSpeak(m_Event, static_cast<uint32_t>(static_cast<int32_t>(ped->m_nModelIndex)));
}

bool ConditionIsSpeechPreloaded::Match(ActionContext* context) {
    const CPed* speaker = nullptr;
    if (m_bThisPed != 0) {
        speaker = conditionpeds::Ped(context);
        // A null speaker means anyone to the calls below, so a missing ped has to fail here or
        // another ped's line could satisfy the test.
        if (speaker == nullptr) return false;
    }
    return SpeechManager::IsPreloaded(false, m_Event, m_Line, speaker) ||
           SpeechManager::IsPreloaded(true, m_Event, m_Line, speaker);
}

bool ConditionIsSpeechBusy::Match(ActionContext* context) {
    // With m_bThisPed set but no ped in the context the speaker is null, which makes the same call
    // as with the flag clear.
    const CPed* speaker = m_bThisPed != 0 ? conditionpeds::Ped(context) : nullptr;
    return SpeechManager::IsBusyOrQueued(speaker, -1, -1);
}
