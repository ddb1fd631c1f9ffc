/*
 * Lets an action tree steer the tutorial missions through two shared objects, g_MissionMgr and the
 * tutorial box. Three tracks act once in Begin and leave their effect in the mission manager: a
 * mission forced available, the tutorial pause, or a request to complete. The message track works
 * in Update instead, waiting there until the box is free, and empties the box in End.
 */
#include "game/actiontree/tracks/TutorialTracks.h"

#include <iterator>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "formats/MissionTreeFields.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"

#define MF_TUTORIAL_TRACK_FIELD(C, T, member, offset, def) AT_STORED_FIELD(C, member, offset, T),
#define MF_TUTORIAL_TRACK_STATICS(Class)                                                                \
    ActionTreeName Class::m_MembersClassName(#Class);                                                  \
    namespace {                                                                                        \
    const StoredField k##Class##Fields[] = {MF_MISSION_FIELDS_##Class(MF_TUTORIAL_TRACK_FIELD, Class)}; \
    }                                                                                                  \
    AT_TRACK_LAYOUT(Class, k##Class##Fields);
MF_TUTORIAL_TRACK_STATICS(CTutorialStartTrack)
MF_TUTORIAL_TRACK_STATICS(CTutorialPauseTrack)
MF_TUTORIAL_TRACK_STATICS(CTutorialShowMessageTrack)
#undef MF_TUTORIAL_TRACK_STATICS
#undef MF_TUTORIAL_TRACK_FIELD
ActionTreeName CTutorialCompleteActiveTrack::m_MembersClassName("CTutorialCompleteActiveTrack");
// With no stored fields there is no field table to build, so the layout is written out with a null
// table and a count of 0.
const StoredLayout CTutorialCompleteActiveTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                                CTutorialCompleteActiveTrack::kStoredSize};

bool CTutorialStartTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int mission = g_MissionMgr.FindMission(m_TutorialName);
    if (!g_MissionMgr.IsValidMission(mission)) return true;
    // The flag has to be set before the activations are evaluated, or this evaluation would miss
    // it.
    g_MissionMgr.State(mission).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    return true;
}

bool CTutorialPauseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (m_bPause != 0) {
        g_MissionMgr.m_bTutorialPause = true;
        Platform_PadStopAllVibration();
        CTimer::StartUserPause();
    } else {
        g_MissionMgr.m_bTutorialPause = false;
        CTimer::EndUserPause();
        CTimer::Update();
    }
    return true;
}

bool CTutorialCompleteActiveTrack::Begin(ActionContext* context) {
    m_pContext = context;
    g_MissionMgr.m_bTutorialCompleteRequest = true;
    return true;
}

bool CTutorialShowMessageTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CTutorialShowMessageTrack::Update(float) {
    HUDTutorial& box = HUDTutorial::Get();
    // Once this track has shown its text the box is visible, so later updates stop here and do not
    // set it again; a text already on show is left alone the same way.
    if (box.GetVisibility() || box.m_bOpenFlag) return true;
    box.SetText(m_TextKey.GetString());
    box.SetVisibility(true);
    box.m_bOpenFlag = m_nFlag != 0;
    return true;
}

bool CTutorialShowMessageTrack::End() {
    // The reset is unconditional: it also clears a box this track never got to fill.
    HUDTutorial::Get().Reset();
    return true;
}
