#pragma once
// interim(game/hud): the components whose own classes are still to come
// stand in the component table as these: each keeps what scripts, tracks
// and input set on it and draws nothing.
#include <cstdint>
#include <string>

#include "base/ColourTypes.h"
#include "game/hud/HUDComponent.h"

// interim(game/hud): a component not built yet: it shows, hides, locks and
// flashes like any other and draws nothing.
class HUDUnbuiltComponent : public HUDComponent {
public:
    void Draw() override {}
};

// interim(game/hud): the screen fade component is not drawn; it keeps the
// alpha and the flag scripts set.
class HUDScreenFade : public HUDComponent {
public:
    void Draw() override {}
    int m_nAlpha = 0;
    bool m_bFlag = false;
};

// interim(game/hud): the sign close-ups are not drawn; they keep how many
// globe and fortune keys the scripts gave.
class HUD2DSigns : public HUDComponent {
public:
    void Draw() override {}
    int m_nGlobeKeys = 0;
    int m_nFortuneTellerKeys = 0;
};

// interim(game/hud): the two-player display is not drawn; it keeps its
// scores, their places, its timer, the timer's place and colour.
class HUD2Player : public HUDComponent {
public:
    void Draw() override {}
    bool m_bScores = false;
    bool m_bTimer = false;
    float m_afScore[2] = {};
    float m_afScorePos[2][2] = {};
    float m_afScoreTitlePos[2][2] = {};
    float m_fTimer = 0.0f;
    float m_afTimerPos[2] = {};
    CRGBA m_TimerColour{255, 255, 255, 255};
};

// interim(game/hud): the social errands display is not drawn; it keeps
// what the scripts asked it to show.
class HUDSocialErrands : public HUDComponent {
public:
    void Draw() override {}
    bool m_bShow = false;
    std::string m_Text;
    bool m_bHasValue = false;
    float m_fValue = 0.0f;
};

// interim(game/hud): the photography component is not drawn; it keeps the
// state input reads (non-zero blocks player input) and its camera mode.
class HUDPhoto : public HUDComponent {
public:
    void Draw() override {}
    int m_State = 0;
    bool m_bCameraMode = false;
    static void HandleTakingPhoto() {}
};

// interim(game/hud): the social prompt is not drawn; only its visibility
// counts (the taunts' cue).
class HUDSocial : public HUDComponent {
public:
    void Draw() override {}
    bool IsVisible() const { return m_bVisible; }
};
