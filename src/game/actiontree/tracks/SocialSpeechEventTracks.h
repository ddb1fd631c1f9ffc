#pragma once
// The speech of a social action: the player's (by the HUD's social choice)
// and an ambient ped's (by its social action). The social part's script
// callback may take the action instead; otherwise the ped speaks, and the
// subtitle is shown each frame while the track runs, at most once a frame
// per class.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// Not registered itself: the layout both share.
class SocialSpeechEventTrack : public Track {
    AT_CLASS_ID(SocialSpeechEventTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }

    int32_t m_nEvent = 0;                 // 24
    int32_t m_bSpecificItem = 0;          // 28
    int32_t m_nItem = -1;                 // 32
    ActionTreeString m_SubtitleKey;       // 36
    int32_t m_nTextStyle = 0;             // 40
    int32_t m_nAction = 0;                // 44: the HUD choice or the social action
    ActionTreeString m_UnreadText;        // 48
    uint8_t m_bTaken = 0;                 // 52, run time
    ActionContext* m_pContext = nullptr;  // 56, run time

    static constexpr uint32_t kStoredSize = 60;
    static const StoredLayout s_StoredLayout;

protected:
    // The social part's script callback for the action; true took it.
    virtual bool OfferToScript(CPed& owner) = 0;
    // Whether this class shows a subtitle for the owner this frame.
    virtual bool ShowsSubtitle(const CPed& owner) const = 0;
    // The class's stamp of the last frame it sent a subtitle.
    virtual uint32_t& TimeStamp() const = 0;
};

class PlayerSocialSpeechEventTrack : public SocialSpeechEventTrack {
    AT_CLASS_ID(PlayerSocialSpeechEventTrack, SocialSpeechEventTrack)
public:
    static constexpr int32_t kHudSocial = 37;
    void Reset() {
        SocialSpeechEventTrack::Reset();
        m_nAction = kHudSocial;
    }
    static inline uint32_t ms_TimeStamp = 0;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool OfferToScript(CPed& owner) override;
    bool ShowsSubtitle(const CPed&) const override { return true; }
    uint32_t& TimeStamp() const override { return ms_TimeStamp; }
};

class AISocialSpeechEventTrack : public SocialSpeechEventTrack {
    AT_CLASS_ID(AISocialSpeechEventTrack, SocialSpeechEventTrack)
public:
    static constexpr int32_t kNoAction = 25;
    void Reset() {
        SocialSpeechEventTrack::Reset();
        m_nAction = kNoAction;
    }
    static inline uint32_t ms_TimeStamp = 0;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool OfferToScript(CPed& owner) override;
    // Only a ped socialising with the player shows its subtitle.
    bool ShowsSubtitle(const CPed& owner) const override;
    uint32_t& TimeStamp() const override { return ms_TimeStamp; }
};
