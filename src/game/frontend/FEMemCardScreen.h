#pragma once
// What the save and load screens share: their layout (the slot list's place
// and spacing, the question, answer and message styles), the heading and
// separator, the slot list, the yes/no answers and the manager's status
// message. Neither screen touches the save folder: each frame they read the
// save manager's state and draw what belongs to it, and the player's answers
// change that state or start the manager's slot work.
#include <cstdint>

#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class CWiiLoadSave;

class FEMemCardScreen : public FrontEndScreen {
public:
    // Pad 0's buttons pressed this frame (up and down are the front end's
    // held flags).
    struct Presses {
        bool a = false, b = false, z = false;
    };
    using FrontEndScreen::FrontEndScreen;
    void ReadFromArchive(Archive& archive) override;
    void OnInput() override { Input(ReadPad()); }
    virtual void Input(const Presses& pressed) = 0;
    static Presses ReadPad();
    // The save manager, made first when there is none.
    static CWiiLoadSave& SaveManager();

    int SubState() const { return m_nSubState; }
    int Choice() const { return m_nChoice; }
    int Cursor() const { return m_nCursor; }
    // The key of the last message or question drawn (tests and stills).
    const char* ShownKey() const { return m_pShownKey; }
    const char* HelpKey() const { return m_pHelpKey; }

protected:
    static void DrawTitle(const char* key);
    // A new manager state since the last frame puts the answer back on "NO".
    void NoteState(int state);
    void DrawFileTable(CWiiLoadSave& manager);
    // "YES" and "NO" at y and the line under it, the marker on the choice.
    void DrawYesNo(int y) const { DrawYesNo(y, m_nChoice, m_Highlighted, m_Unhighlighted); }

public:
    static void DrawYesNo(int y, int choice, const CTextStyle& highlighted, const CTextStyle& unhighlighted);

protected:
    // 10 below the last text drawn.
    static int BelowLastText(int gap = 10);
    // The manager's message at the warning position in the warning style.
    void DrawStatus(const CWiiLoadSave& manager);
    void DrawWarning(const char* key);
    void DrawMemCardMessage(const char* key);
    void DrawHelp(const char* key);
    // Up "YES", down "NO"; true when the choice moved.
    bool SelectWithUpDown();

    int32_t m_nXPos = 90, m_nRightXPos = 550, m_nYPos = 130, m_nSpacing = 40;
    int32_t m_nSubState = 0;
    int32_t m_nChoice = 1;
    int32_t m_nCursor = 0;
    int m_nSeenState = -1;
    const char* m_pShownKey = nullptr;
    const char* m_pHelpKey = nullptr;
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Warning{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f, TextColourEnum::DARK};
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
};
