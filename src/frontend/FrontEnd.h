#pragma once
// interim: the front end's flags that input reads; the front end itself is
// still to come.
class FrontEnd {
public:
    static inline bool m_bStartMenuActive = false;
    static inline bool m_bSelectMenuActive = false;
    static inline bool m_bGameTitleMenuActive = false;
    static inline bool m_bTitleScreenFlag = false;
    static inline bool m_bStoryModeActive = false;
    static inline bool m_bFrontEndAndSelectScreensEnabled = true;
    static inline bool ms_bIsIn2PMode = false;
};
