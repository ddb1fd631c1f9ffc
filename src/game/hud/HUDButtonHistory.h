#pragma once
// The button-history element: two lines of recent buttons and a sequence of
// buttons the player must enter, with three script callbacks.
// interim(game/hud): nothing is drawn or checked against the pad yet and the
// element does not sit in slot 21 of the component table; it keeps what
// scripts set up.
#include <cstdint>
#include <vector>

#include "game/core/ScriptFunction.h"

// One step of a sequence or one entry of a history line.
struct ButtonStatus {
    int32_t m_nButton = -1;  // -1: empty
    uint32_t m_nExpiry = 0;  // history: game-clock ms it disappears at, 0 never
    bool m_bHold = false;
    bool m_bChargeText = false;
    bool m_bDone = false;
    int32_t m_nInterval = 0;      // ms allowed before the step
    int32_t m_nMinimumHold = -1;  // -1: a plain step
    int32_t m_nMaximumHold = -1;
};

class HUDButtonHistory {
public:
    static constexpr int kLines = 2;
    static constexpr int kCapacity = 9;
    static constexpr int kDefaultLineEntries = kCapacity;
    // A line's ring is sized by scripts; this bounds what one may ask for.
    static constexpr int kMaxLineEntries = 256;
    static constexpr int kTextKeySize = 32;

    static HUDButtonHistory& Get();
    HUDButtonHistory();

    // Lines other than 0 and 1 are ignored; reads of them give an empty entry.
    void AddButton(int line, int button, bool held);
    // False (button -1) when the line or the entry does not exist.
    bool GetButton(int line, int i, int& button, bool& held) const;
    void ClearLine(int line);
    // Count clamped to 0 to kMaxLineEntries.
    void SetNumDisplayButtons(int line, int count);
    void SetDisplayTime(int line, float seconds);
    int GetNumDisplayButtons(int line) const;
    float GetDisplayTime(int line) const;
    // Whether a button has an icon to show in a line.
    static bool HasIcon(int button);

    void IgnoreController(bool ignore);
    // Ignored once the sequence is full.
    void AddButtonSequence(int button, bool hold, int interval, int minimumHold, int maximumHold);
    void AddButtonSequenceChargeText(int step);
    void AddButtonSequenceLocalText(const char* key);
    void IgnoreButtonSequence(int button);
    void SetButtonSequenceTime(int ms) { m_nTimeLimit = ms > 0 ? ms : -1; }
    void EnableButtonSequenceActionTree(bool on) { m_bTrackInputEnabled = on; }
    void ClearButtonSequence();

    ScriptFunction& GetCallbackSequencePassed() { return m_Passed; }
    ScriptFunction& GetCallbackSequenceFailed() { return m_Failed; }
    ScriptFunction& GetCallbackSequeceCorrectButton() { return m_CorrectButton; }

    const ButtonStatus& GetStep(int i) const { return m_Sequence[i]; }
    int GetSequenceLength() const { return m_nSequenceLength; }
    int GetIgnoredCount() const { return m_nIgnoredLength; }
    int GetIgnored(int i) const { return m_Ignored[i].m_nButton; }
    int GetChargeSteps() const { return m_nChargeSteps; }
    uint32_t GetMask() const { return m_nMask; }
    int GetTimeLimit() const { return m_nTimeLimit; }
    const char* GetTextKey() const { return m_TextKey; }
    bool IsControllerIgnored() const { return m_bIgnoreController; }
    bool IsTrackInputEnabled() const { return m_bTrackInputEnabled; }

private:
    struct Line {
        std::vector<ButtonStatus> ring;
        float displayTime = 0.0f;
        int first = 0;
        int next = 0;
        int used = 0;
    };
    static bool ValidLine(int line) { return line >= 0 && line < kLines; }

    Line m_Lines[kLines];
    float m_fDisplayTime = 2.0f;
    bool m_bIgnoreController = false;
    ScriptFunction m_Passed, m_Failed, m_CorrectButton;
    int m_nProgress = 0;
    int m_nChargeSteps = 0;
    // One past the steps: a final hold step is copied there to be held once more.
    ButtonStatus m_Sequence[kCapacity + 1];
    int m_nSequenceLength = 0;
    ButtonStatus m_HoldList[kCapacity];
    int m_nHoldLength = 0;
    ButtonStatus m_Ignored[kCapacity];
    int m_nIgnoredLength = 0;
    uint32_t m_nLastStepTime = 0;
    int m_nWindow = 750;
    bool m_bCharging = false;
    bool m_bTrackInputEnabled = false;
    int m_nTimeLimit = -1;
    uint32_t m_nSequenceClock = 0;
    uint32_t m_nSequenceStart = 0;
    uint32_t m_nMask = 0;
    bool m_bChanged = false;
    bool m_bFailureReported = false;
    char m_TextKey[kTextKeySize] = {};
};
