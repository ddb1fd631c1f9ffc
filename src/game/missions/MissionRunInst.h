#pragma once
// interim(game/missions): the running mission instances; nothing runs yet. The
// primary and secondary instances hold settable answers for the game logic.

class CMissionRunInst {
public:
    static void RenderPrimary();
    static void RenderSecondary();

    bool IsOnMission() const { return m_bInterimOnMission; }
    // The mission it runs (-1 none) and the one it last passed (-1 after a
    // failure).
    int GetMission() const { return m_nInterimMission; }
    int GetLastPassedMission() const { return m_nInterimLastPassedMission; }
    // 12 is the state the game logic waits on after a failure it was refused.
    int GetState() const { return m_nInterimState; }
    // interim(game/missions): a failure names itself with its arguments and is
    // taken when the instance runs a mission and m_bInterimTakesFailure.
    bool MissionFail(bool, bool busted, bool knockedOut, bool, bool showDisplay, const char* text, bool asleep);

    bool m_bInterimOnMission = false;
    int m_nInterimState = 0;
    bool m_bInterimTakesFailure = true;
    int m_nInterimMission = -1;
    int m_nInterimLastPassedMission = -1;
};
