#pragma once
// interim(game/minigames): modal dialogs; a question is an open flag and an
// answer that the input layer (or a test) gives; nothing is drawn.
#include "base/Trace.h"

class DialogBoxType {
public:
    static inline int NumActiveBoxes = 0;

    // Opens the question with its text key, its buttons' text key and the
    // controls of its two choices.
    void SetDialog(int kind, const char* text, const char* buttons, int firstControl, int secondControl) {
        MARROWFEN_TRACE("DialogBoxType::SetDialog", kind, text, buttons, firstControl, secondControl);
        if (!m_bOpen) ++NumActiveBoxes;
        m_bOpen = true;
        m_nResponse = 0;
    }
    bool IsOpen() const { return m_bOpen; }
    // 0 while unanswered, else the choice (1 or 2).
    int GetResponse() const { return m_nResponse; }
    // Closes the question with a choice (0: dismissed).
    void Answer(int response) {
        if (m_bOpen && NumActiveBoxes > 0) --NumActiveBoxes;
        m_bOpen = false;
        m_nResponse = response;
    }

    bool m_bOpen = false;
    int m_nResponse = 0;
};
