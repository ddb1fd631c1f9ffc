/*
 * Plays the speech of a social action and keeps its subtitle on screen while the track runs. Begin
 * first offers the action to the script through the subclass's OfferToScript; if that takes it,
 * there is no speech here and Update ends the track. Otherwise Begin starts a line if ambient
 * speech is allowed, and Update sends the subtitle frame by frame. The subclasses supply the
 * callback, the subtitle condition and a time stamp shared by all tracks of their class.
 */
#include "game/actiontree/tracks/SocialSpeechEventTracks.h"

#include "game/audio/SpeechManager.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedSocial.h"
#include "game/hud/HUDText.h"
#include "game/peds/Ped.h"

namespace {

// Seven four-byte places from 24 to 52. The taken flag and the context follow as run-time state
// and are not listed.
const StoredField kSpeechEventFields[] = {
    AT_STORED_FIELD(SocialSpeechEventTrack, m_nEvent, 24, S32),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_bSpecificItem, 28, S32),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_nItem, 32, S32),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_SubtitleKey, 36, String),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_nTextStyle, 40, S32),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_nAction, 44, S32),
    AT_STORED_FIELD(SocialSpeechEventTrack, m_UnreadText, 48, String),
};

}  // namespace

AT_TRACK_LAYOUT(SocialSpeechEventTrack, kSpeechEventFields);
// The subclasses chain to the shared layout and add no fields, so both read the same seven
// settings and inherit its stored size.
const StoredLayout PlayerSocialSpeechEventTrack::s_StoredLayout{&SocialSpeechEventTrack::s_StoredLayout, nullptr, 0,
                                                                kStoredSize};
const StoredLayout AISocialSpeechEventTrack::s_StoredLayout{&SocialSpeechEventTrack::s_StoredLayout, nullptr, 0,
                                                            kStoredSize};
ActionTreeName PlayerSocialSpeechEventTrack::m_MembersClassName("PlayerSocialSpeechEventTrack");
ActionTreeName AISocialSpeechEventTrack::m_MembersClassName("AISocialSpeechEventTrack");

// The action is not set here: each subclass calls this first and then puts in its own default, 37
// for the player and 25 for an ambient ped.
void SocialSpeechEventTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nEvent = 0;
    m_bSpecificItem = 0;
    m_nItem = -1;
    m_SubtitleKey.SetString(nullptr);
    m_nTextStyle = 0;
    m_UnreadText.SetString(nullptr);
}

bool SocialSpeechEventTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr) return true;
    if (OfferToScript(*owner)) {
        m_bTaken = 1;
        return true;
    }
    // A refusal silences only the voice. The node still runs, and Update can still show the
    // subtitle.
    if (!SpeechManager::CanPlayAmbientSpeech(owner, m_nEvent)) return true;
    // Any line of the event, or the one item asked for.
    const int line = m_bSpecificItem != 0 ? m_nItem : -1;
    MARROWFEN_TRACE("SocialSpeechEventTrack::Speak", owner->m_nModelIndex, m_nEvent, line);
    // The item number counts only with the flag set; otherwise the event call is given -1 in its
    // place.
    if (m_bSpecificItem != 0) {
        SpeechManager::SelectSpecificSpeechItem(m_nEvent, m_nItem, owner, vt_speech, nullptr, nullptr, false, false,
                                                false);
    } else {
        SpeechManager::AssembleEvent(owner, nullptr, nullptr, m_nEvent, nullptr, nullptr, false, false, -1, nullptr);
    }
    return true;
}

// Returning false ends the track: when the script took the action, subtitles are switched off, the
// owner is gone or the class shows none for it.
bool SocialSpeechEventTrack::Update(float) {
    if (m_bTaken != 0 || !CPed::gGlobalSocialSubtitlesEnable) return false;
    const CPed* owner = conditionpeds::Ped(m_pContext);
    if (owner == nullptr || !ShowsSubtitle(*owner)) return false;
    // Must be a reference, so that the write below reaches the class's shared stamp and not a
    // copy.
    uint32_t& stamp = TimeStamp();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // A track of this class has already sent a subtitle at this time, so this one stays alive
    // without sending.
    if (stamp == now) return true;
    const char* key = m_SubtitleKey.GetString();
    // Without a key the stamp is left alone, so another track can still use the frame. At 5000 ms,
    // a track with no key passes, the next with a key stamps 5000 and sends, and a third is held
    // back.
    if (key != nullptr && key[0] != '\0') {
        stamp = now;
        CutsceneSubtitleText().SetString(m_nTextStyle, key);
    }
    return true;
}

bool PlayerSocialSpeechEventTrack::OfferToScript(CPed& owner) {
    return owner.m_PedSocial.PlayerSocialScriptCallback(true, m_nAction);
}

// Ambient peds go through a different callback from the player's, and m_nAction here is a social
// action, not a HUD choice.
bool AISocialSpeechEventTrack::OfferToScript(CPed& owner) {
    return owner.m_PedSocial.SocialScriptCallback(true, m_nAction);
}

// Asked again on each update, so losing the partner, or changing to one who is not the player,
// ends the track.
bool AISocialSpeechEventTrack::ShowsSubtitle(const CPed& owner) const {
    const CPed* partner = owner.m_PedSocial.GetSocialPartner();
    return partner != nullptr && partner->IsPlayer();
}
