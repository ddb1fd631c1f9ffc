#pragma once
// The tracks of the tutorial missions: offer a tutorial at once, pause the
// game around it, ask the current tutorial to complete and show a text in
// the tutorial box. Stored fields: formats/MissionTreeFields.h.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "formats/MissionTreeFields.h"

#define MF_TUTORIAL_TRACK_STATICS_DECL         \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

// "TutorialStart": the named mission is made available and the activations
// are evaluated at once. A name that matches no mission changes nothing.
class CTutorialStartTrack : public Track {
    AT_CLASS_ID(CTutorialStartTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CTutorialStartTrack;
    void Reset() { m_TutorialName = ActionTreeName(); }
    bool Begin(ActionContext* context) override;
    ActionTreeName m_TutorialName;  // 24
    ActionContext* m_pContext = nullptr;
    MF_TUTORIAL_TRACK_STATICS_DECL;
};

// "TutorialPause": sets or clears the tutorial pause (the game's user pause,
// rumble stopped); the tutorials then run on the pause-mode clock.
class CTutorialPauseTrack : public Track {
    AT_CLASS_ID(CTutorialPauseTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CTutorialPauseTrack;
    void Reset() { m_bPause = 0; }
    bool Begin(ActionContext* context) override;
    int32_t m_bPause = 0;  // 24
    ActionContext* m_pContext = nullptr;
    MF_TUTORIAL_TRACK_STATICS_DECL;
};

// "TutorialCompleteActive": the current tutorial completes at its next
// update.
class CTutorialCompleteActiveTrack : public Track {
    AT_CLASS_ID(CTutorialCompleteActiveTrack, Track)
public:
    static constexpr uint32_t kStoredSize = 24;  // no fields of its own
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;
    MF_TUTORIAL_TRACK_STATICS_DECL;
};

// "TutorialShowMessage": shows its text in the tutorial box unless the box
// already shows one or is hidden; its end hides the box.
class CTutorialShowMessageTrack : public Track {
    AT_CLASS_ID(CTutorialShowMessageTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CTutorialShowMessageTrack;
    void Reset() {
        m_TextKey.SetString(nullptr);
        m_nFlag = 0;
    }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    ActionTreeString m_TextKey;  // 24
    int32_t m_nFlag = 0;         // 28
    ActionContext* m_pContext = nullptr;
    MF_TUTORIAL_TRACK_STATICS_DECL;
};

#undef MF_TUTORIAL_TRACK_STATICS_DECL
