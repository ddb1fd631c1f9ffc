#pragma once
// The options of the options screen. Each knows how to read its value from
// the game, draw its row, change the value, push it into its system, keep
// the value it had when an edit began and go back to it. Cycling options
// (kind 1) turn left and right into CycleOption; self-handled ones (kind 2)
// read the frame's input themselves in HandleInput. Values are clamped at
// their ends, never wrapped.
#include <cstdint>

class FEOptions;

class COption {
public:
    enum Kind : uint8_t { CYCLING = 1, SELF_HANDLED = 2 };
    COption(Kind kind, const char* labelKey);
    virtual ~COption() = default;

    virtual void InitFromGame() = 0;
    // x, y the row's start, width to where its value ends.
    virtual void Draw(float x, float y, float width, bool selected, bool editing) const;
    virtual void AcceptChanges() {}
    virtual void ApplyChanges() {}
    virtual void StoreCurrent() = 0;
    virtual void Revert() = 0;
    // Kind 1: true when the value changed. Kind 2: the frame's input.
    virtual bool CycleOption(bool up) { (void)up; return false; }
    virtual void HandleInput() {}

    Kind GetKind() const { return m_kind; }
    uint32_t LabelHash() const { return m_labelHash; }

protected:
    // The label, the value right-justified at x + width (none when null)
    // and the leading periods between.
    void DrawRow(float x, float y, float width, bool selected, bool editing, const char16_t* value) const;
    // A value of "level/10".
    void DrawLevelRow(float x, float y, float width, bool selected, bool editing, int level) const;

private:
    Kind m_kind;
    uint32_t m_labelHash;
};

class COptionOnOffToggle : public COption {
public:
    using COption::COption;
    void Draw(float x, float y, float width, bool selected, bool editing) const override;
    bool CycleOption(bool up) override = 0;
    bool Value() const { return m_current; }
    // "FEM_ON", "FEM_OFF".
    static uint32_t m_iOnOffToggleKeyHashes[2];

protected:
    bool m_current = false;
    bool m_stored = false;
};

// One of the three volumes; the level is read from the audio at every draw.
class CVolumeOption : public COption {
public:
    // down and up: the feedback action types of a step.
    CVolumeOption(const char* labelKey, int type, int32_t down, int32_t up);
    void InitFromGame() override {}
    void Draw(float x, float y, float width, bool selected, bool editing) const override;
    void StoreCurrent() override;
    void Revert() override;
    bool CycleOption(bool up) override;
    void HandleInput() override;

private:
    int m_type;
    int32_t m_downAction, m_upAction;
    int32_t m_stored = 0;
};

class CSFXVolumeOption : public CVolumeOption {
public:
    CSFXVolumeOption();
};

class CSpeechVolumeOption : public CVolumeOption {
public:
    CSpeechVolumeOption();
};

// The music volume plays a piece while it is edited, so the level is heard.
class CMusicVolumeOption : public CVolumeOption {
public:
    explicit CMusicVolumeOption(const FEOptions& screen);
    void AcceptChanges() override;
    void Revert() override;
    void HandleInput() override;
    bool PreviewPlaying() const { return m_previewPlaying; }

private:
    void StopPreview();
    const FEOptions& m_screen;
    bool m_previewPlaying = false;
};

class CBrightnessOption : public COption {
public:
    CBrightnessOption();
    void InitFromGame() override;
    void Draw(float x, float y, float width, bool selected, bool editing) const override;
    void StoreCurrent() override;
    void Revert() override;
    void HandleInput() override;
    // The settings' brightness of the level, and the level of the settings'.
    void SetActualBrightnessFromValue();
    uint16_t GetBrightnessValueFromSettings() const;
    static int32_t BrightnessOfLevel(int level);
    static uint16_t LevelOfBrightness(int32_t brightness);
    uint16_t Level() const { return m_level; }

private:
    bool m_moved = false;
    uint16_t m_level = 0;
    uint16_t m_stored = 0;
};

// A toggle of one flag of the settings, written at once.
class CFlagToggleOption : public COptionOnOffToggle {
public:
    CFlagToggleOption(const char* labelKey, int flag);
    void InitFromGame() override;
    void StoreCurrent() override;
    void Revert() override;
    bool CycleOption(bool up) override;

private:
    int m_flag;
};

class CSubtitlesOption : public CFlagToggleOption {
public:
    CSubtitlesOption();
};

class CInvertCameraControlOption : public CFlagToggleOption {
public:
    CInvertCameraControlOption();
};

// Switched off, the pads stop rumbling at once.
class CVibrationOption : public CFlagToggleOption {
public:
    CVibrationOption();
    void ApplyChanges() override;
    void Revert() override;
    bool CycleOption(bool up) override;
};

namespace FEOPTIONS_CONSTS {
inline constexpr float MAX_SCREEN_X_MOVEMENT = 10.0f;
inline constexpr float MAX_SCREEN_Y_MOVEMENT = 10.0f;
}  // namespace FEOPTIONS_CONSTS

class CAdjustScreenPosOption : public COption {
public:
    CAdjustScreenPosOption();
    void InitFromGame() override { m_moved = false; }
    void ApplyChanges() override;
    void StoreCurrent() override;
    void Revert() override;
    void HandleInput() override;
    // The video offset of a screen offset over the mode's base origin:
    // whole units, never below 0 (an unsigned offset cannot go left of it).
    static uint16_t VideoOffsetOf(float offset, float base);

private:
    bool m_moved = false;
    float m_storedX = 0.0f, m_storedY = 0.0f;
};

class CResetToDefaultsOption : public COption {
public:
    explicit CResetToDefaultsOption(FEOptions& screen);
    void InitFromGame() override {}
    void Draw(float x, float y, float width, bool selected, bool editing) const override;
    void AcceptChanges() override;
    void StoreCurrent() override { m_answer = 1; }
    void Revert() override {}
    void HandleInput() override;
    // 0 "FEM_YES", 1 "FEM_NO".
    int32_t Answer() const { return m_answer; }

private:
    FEOptions& m_screen;
    int32_t m_answer = 1;
};

// Options whose value steps through a list of text keys.
class CKeyListOption : public COption {
public:
    CKeyListOption(const char* labelKey, const uint32_t* keys, int count);
    void Draw(float x, float y, float width, bool selected, bool editing) const override;
    bool CycleOption(bool up) override;
    void Revert() override;
    int8_t Value() const { return m_current; }

protected:
    const uint32_t* m_keys;
    int m_count;
    int8_t m_current = 0;
    int8_t m_stored = 0;
};

class CAudioOutputOption : public CKeyListOption {
public:
    CAudioOutputOption();
    void InitFromGame() override;
    void StoreCurrent() override;
    bool CycleOption(bool up) override;
    void Revert() override;
    // "AUDM", "AUDS", "AUDSUR".
    static uint32_t m_iAudioOutputKeyHashes[3];
};

class CAspectRatioOption : public CKeyListOption {
public:
    explicit CAspectRatioOption(FEOptions& screen);
    void InitFromGame() override;
    void StoreCurrent() override;
    void ApplyChanges() override;
    // "DISP_FS", "DISP_WS".
    static uint32_t m_iAspectRatioKeyHashes[2];

private:
    FEOptions& m_screen;
};

class CLanguageOption : public CKeyListOption {
public:
    explicit CLanguageOption(FEOptions& screen);
    void InitFromGame() override;
    void StoreCurrent() override;
    void ApplyChanges() override;
    // "FEL_ENG" ... "FEL_SPA", by language number.
    static uint32_t m_iLanguageKeyHashes[5];

private:
    FEOptions& m_screen;
};
