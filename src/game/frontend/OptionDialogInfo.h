#pragma once
// A centred box with a title and up to three options, one of them
// selected: the shop's purchase question. Keys are text keys of at most 15
// characters.
#include <cstdint>

#include "base/ColourTypes.h"

class COptionDialogInfo {
public:
    static constexpr int kMaxOptions = 3;
    static constexpr int kKeyChars = 16;

    COptionDialogInfo() { Reset(); }
    // Count and selection 0, the colours back; the keys stay.
    void Reset();
    void SetupOptionDialog(const char* titleKey);
    // A fourth option is ignored (said once a dialog).
    void AddOption(const char* key);
    void NextOption();
    void PreviousOption();
    void Draw() const;

    char m_szTitle[kKeyChars] = {};
    char m_aszOptions[kMaxOptions][kKeyChars] = {};
    int32_t m_nOptions = 0;
    int32_t m_nSelected = 0;
    CRGBA m_BoxColour, m_BorderColour, m_TitleColour, m_SelectedColour, m_OptionColour;

private:
    bool m_bOverflowSaid = false;
};
