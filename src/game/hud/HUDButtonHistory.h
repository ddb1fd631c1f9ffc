#pragma once
// The button-history element (slot 21): a row of buttons the player must
// enter in order (plain, charge and hold steps, each within its window,
// checked against pad 0 or against what action trees report), with three
// script callbacks; and, with no sequence set, two lines of recent buttons.
#include <cstdint>
#include <vector>

#include "game/core/ScriptFunction.h"
#include "game/hud/HUDComponent.h"

class CTexture;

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

class HUDButtonHistory : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::BUTTON_HISTORY;
    static constexpr int kButtons = 42;
    static constexpr int kPadControls = 22;  // controls 0 to 21 of pad 0
    static constexpr int kAndMark = 41;
    static constexpr int kLines = 2;
    static constexpr int kCapacity = 9;
    static constexpr int kDefaultLineEntries = kCapacity;
    // A line's ring is sized by scripts; this bounds what one may ask for.
    static constexpr int kMaxLineEntries = 256;
    static constexpr int kTextKeySize = 32;
    // Track states that complete a step: a plain step on 1, a hold step on 3.
    static constexpr int kTrackPressed = 1, kTrackHeld = 3;

    // Reads a control of pad 0 (0 to 21); tests put their own in its place.
    using ControlReader = float (*)(int control);
    using ControlPushed = bool (*)(int control);

    static HUDButtonHistory& Get();
    HUDButtonHistory();
    ~HUDButtonHistory() override = default;

    // "Button_History": display time, x, y, icon width, height, spacing.
    void ReadFromArchive(BinArchive& archive) override;
    // Both history lines back to their capacity, empty, at the default
    // display time; the controller and track-input flags cleared.
    void Reset() override;
    // With a sequence: checks it and calls back, then draws its row;
    // without: ages, records and draws the history lines.
    void Draw() override;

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
    // Icons three widths wide (the two-controller gestures).
    static bool IsWide(int button) { return button >= 37 && button <= 40; }
    // The HUD texture named for a button's icon, or null.
    static const char* IconName(int button);
    // A sequence step's icon: a line's icon, and for the pad's own buttons
    // (which never enter a line) the icon of that control.
    static const char* StepIconName(int button);

    void IgnoreController(bool ignore);
    // Ignored once the sequence is full.
    void AddButtonSequence(int button, bool hold, int interval, int minimumHold, int maximumHold);
    void AddButtonSequenceChargeText(int step);
    void AddButtonSequenceLocalText(const char* key);
    void IgnoreButtonSequence(int button);
    void SetButtonSequenceTime(int ms) { m_nTimeLimit = ms > 0 ? ms : -1; }
    void EnableButtonSequenceActionTree(bool on) { m_bTrackInputEnabled = on; }
    void ClearButtonSequence();
    // What an action tree recognised, used while track input is enabled.
    void SendButtonInput(int button, int state);

    ScriptFunction& GetCallbackSequencePassed() { return m_Passed; }
    ScriptFunction& GetCallbackSequenceFailed() { return m_Failed; }
    ScriptFunction& GetCallbackSequeceCorrectButton() { return m_CorrectButton; }

    const ButtonStatus& GetStep(int i) const { return m_Sequence[i]; }
    int GetSequenceLength() const { return m_nSequenceLength; }
    int GetProgress() const { return m_nProgress; }
    int GetIgnoredCount() const { return m_nIgnoredLength; }
    int GetIgnored(int i) const { return m_Ignored[i].m_nButton; }
    int GetChargeSteps() const { return m_nChargeSteps; }
    uint32_t GetMask() const { return m_nMask; }
    int GetTimeLimit() const { return m_nTimeLimit; }
    const char* GetTextKey() const { return m_TextKey; }
    bool IsControllerIgnored() const { return m_bIgnoreController; }
    bool IsTrackInputEnabled() const { return m_bTrackInputEnabled; }
    bool HasFailed() const { return m_bFailed; }
    int GetFailedButton() const { return m_nFailedButton; }
    // The button-history track adds nothing while set; Reset clears it.
    bool m_bBlockTrackInput = false;

    int m_nX = 0, m_nY = 0;
    int m_nButtonWidth = 16, m_nButtonHeight = 16, m_nSpacing = 4;

    static void SetControlSource(ControlReader read, ControlPushed pushed);

private:
    struct Line {
        std::vector<ButtonStatus> ring;
        float displayTime = 0.0f;
        int first = 0;
        int next = 0;
        int used = 0;
    };
    static bool ValidLine(int line) { return line >= 0 && line < kLines; }

    void GrabButtons();
    void RestartButtonSequenceTime();
    void GetUserButtonSequence();
    void GetTrackButtonSequence(uint32_t now, const ButtonStatus& cur);
    void CheckButtonSequence(uint32_t now, int others, const bool* pressed, ButtonStatus& cur);
    static int GetButtonsViaPad(bool pressed[kButtons]);
    void AgeLines();
    void RecordController();
    void DrawLines();
    void DrawSequenceButtons();
    void AdvanceStep(uint32_t now);

    Line m_Lines[kLines];
    float m_fDisplayTime = 2.0f;
    bool m_bIgnoreController = false;
    ScriptFunction m_Passed, m_Failed, m_CorrectButton;
    int m_nProgress = 0;
    int m_nChargeSteps = 0;
    // One past the steps: a final hold step is copied there to be held once
    // more, so a full sequence of nine still has the entry its copy needs.
    ButtonStatus m_Sequence[kCapacity + 1];
    int m_nSequenceLength = 0;
    ButtonStatus m_HoldList[kCapacity];
    int m_nHoldLength = 0;
    ButtonStatus m_Ignored[kCapacity];
    int m_nIgnoredLength = 0;
    uint32_t m_nLastStepTime = 0;
    int m_nWindow = 750;
    bool m_bCharging = false;
    int m_nTrackButton = 0, m_nTrackState = 0;
    bool m_bTrackInputEnabled = false;
    int m_nTimeLimit = -1;
    uint32_t m_nSequenceClock = 0;
    uint32_t m_nSequenceStart = 0;
    int m_nFailedButton = 0;
    uint32_t m_nMask = 0;
    bool m_bFailed = false;
    bool m_bChanged = false;
    bool m_bFailureReported = false;
    char m_TextKey[kTextKeySize] = {};
    CTexture* m_apIcons[kButtons] = {};
};
