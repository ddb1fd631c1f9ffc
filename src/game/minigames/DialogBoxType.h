#pragma once
// The modal box that minigames and missions put over the game: an
// information page with one button or a yes/no question. While any box is
// open the game clock is held by the user pause; the frame still runs the
// missions and the current minigame so that they can poll the answer.
// Answers: 0 none yet, 1 "no" (the lower line or the second control), 2
// "yes" (the upper line, and the answer of a one-button box).
#include "engine/input/UserInput.h"

class CTexture;

class DialogBoxType {
public:
    static constexpr int kKeyLength = 32;
    static inline int NumActiveBoxes = 0;

    // Opens the box; second -1 makes a one-button box. Re-opening an open
    // box replaces its texts and controls without counting it twice.
    void SetDialog(int id, const char* messageKey, const char* footerKey, UserInput::Type confirm,
                   UserInput::Type second);
    void SetDialog(int id, const char* messageKey, const char* footerKey, int confirm, int second) {
        SetDialog(id, messageKey, footerKey, UserInput::Type(confirm), UserInput::Type(second));
    }
    // Polls the controls: 0 while unanswered, else the answer (the box
    // closes).
    int GetDialogResponse();
    int GetResponse() { return GetDialogResponse(); }
    // Closes an open box with an answer the owner gives (0 dismisses it);
    // the next poll returns that answer once.
    void Answer(int response);
    // Draws an open box; nothing for a closed one.
    void DrawDialog();
    // The owner's two backgrounds, 4:3 first.
    void SetBGTextures(CTexture* const* two) {
        m_pBackgrounds[0] = two[0];
        m_pBackgrounds[1] = two[1];
    }

    bool IsOpen() const { return m_bOpen; }
    int DialogId() const { return m_nId; }
    int Choice() const { return m_nChoice; }
    bool OneButton() const { return m_eSecond == UserInput::INPUT_NONE; }
    const char* MessageKey() const { return m_szMessage; }
    const char* FooterKey() const { return m_szFooter; }

    bool m_bTwoPlayer = false;
    bool m_bCountDownPending = false;

private:
    // The closing steps of an answer from a pad (1 for pad 0, 2 for pad 1).
    int Close(int answer, int sound, int player);

    int m_nId = 0;
    UserInput::Type m_eConfirm = UserInput::INPUT_A;
    UserInput::Type m_eSecond = UserInput::INPUT_NONE;
    int m_nChoice = 1;
    char m_szMessage[kKeyLength] = {};
    char m_szFooter[kKeyLength] = {};
    bool m_bOpen = false;
    bool m_bHeldAnswer = false;
    int m_nLastAnswer = 0;
    CTexture* m_pBackgrounds[2] = {};
};
