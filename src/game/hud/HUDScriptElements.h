#pragma once
// interim(game/hud): the HUD elements that scripts drive by number are not
// built; each number answers with the element in CHud's table or, while
// that slot is empty, with a resting element kept here, and the fields that
// the scripts set on particular elements (struggle button, monitor, screen
// fade, mission-timer title, sign keys, two-player display, fight style,
// social errands) are kept here until those elements exist.
#include <string>

#include "base/ColourTypes.h"
#include "game/hud/Hud.h"

class HUDScriptElements {
public:
    static constexpr int kElements = CHud::kComponents;
    enum Element : int {
        kMissionTimer = 3,
        kRadar = 11,
        kSecondaryBar = 12,
        kMoney = 13,
        kStruggleButton = 17,
        kMonitor = 39,
        kSigns = 41,
        kScreenFade = 43,
        kDiary = 44,
        kTwoPlayer = 45,
        kSocialErrands = 47,
    };
    static constexpr int kStruggleTextLength = 255;
    static constexpr int kTimerTitleLength = 32;
    static constexpr int kMonitorLines = 8;

    static HUDScriptElements& Get();
    static bool IsElement(int element) { return element >= 0 && element < kElements; }
    // The element of that number, null for a number outside 0 to 49.
    HUDComponent* Element(int element);

    void SaveVisibility();
    void RestoreVisibility();
    void Reset();

    bool m_abSavedVisibility[kElements] = {};
    bool m_bMoneyLockedVisible = false;

    std::string m_StruggleText;
    int m_nStruggleButton = 0;
    int m_nStruggleDisplay = 0;
    float m_fStruggleProgress = 0.0f;

    std::string m_MonitorText[kMonitorLines];
    bool m_abMonitorGreyed[kMonitorLines] = {};

    int m_nScreenFadeAlpha = 0;
    bool m_bScreenFadeFlag = false;

    std::string m_MissionTimerTitle;

    bool m_bSocialErrandsShow = false;
    std::string m_SocialErrandsText;
    bool m_bSocialErrandsHasValue = false;
    float m_fSocialErrandsValue = 0.0f;

    int m_nGlobeKeys = 0;
    int m_nFortuneTellerKeys = 0;

    bool m_bTwoPlayerScores = false;
    bool m_bTwoPlayerTimer = false;
    float m_afTwoPlayerScore[2] = {};
    float m_afScorePos[2][2] = {};
    float m_afScoreTitlePos[2][2] = {};
    float m_fTwoPlayerTimer = 0.0f;
    float m_afTimerPos[2] = {};
    CRGBA m_TimerColour{255, 255, 255, 255};

    bool m_bFightStyle = false;

private:
    HUDComponent m_aResting[kElements];
};
