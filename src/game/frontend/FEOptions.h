#pragma once
// The pause menu's options: one group of settings at a time (audio,
// display, misc) under a row of the groups' titles. Up and down choose an
// option, left and right the group; A opens the option for editing, where
// its changes take effect at once; A again keeps them, B goes back to the
// value it had. Five more options are built and work but stand in no
// group, so the screen neither shows, reads nor applies them.
#include "game/frontend/FEList.h"
#include "game/frontend/FEOption.h"
#include "game/frontend/FrontEndScreen.h"

class FEOptions : public FrontEndScreen {
public:
    enum ItemIndexEnum : int { AUDIO = 0, DISPLAY, MISC, kGroups };
    static constexpr int kGroupCapacity = 10;

    FEOptions();
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with A and B as pressed (OnInput reads them from
    // pad 0; the held directions are the front end's).
    void Input(bool a, bool b);

    COption* GetActiveOption();
    const COption* GetActiveOption() const;
    // Dropped when the group is full.
    void AddOptionToGroup(ItemIndexEnum group, COption* option);
    // Every grouped option reads its value from the game, in group order;
    // the second form also pushes each back into its system.
    void InitialiseOptions();
    void InitialiseOptionsAndApply();

    bool Editing() const { return m_bEditing; }
    int CurrentGroup() const { return m_GroupList.GetSelectedItemIndex(); }
    int CurrentIndex() const { return m_iCurrentOption; }
    int GroupCount(int group) const { return group >= 0 && group < kGroups ? m_aGroupCounts[group] : 0; }
    const COption* GroupOption(int group, int index) const;
    FESelectionListWindowT<3>& GroupList() { return m_GroupList; }

    static inline float ms_fBarWidth = 0.0f;
    static inline float ms_fBarHeight = 0.0f;

private:
    CMusicVolumeOption m_Music;
    CSFXVolumeOption m_Effects;
    CSpeechVolumeOption m_Speech;
    CBrightnessOption m_Brightness;
    CSubtitlesOption m_Subtitles;
    CAdjustScreenPosOption m_ScreenPos;
    CResetToDefaultsOption m_Reset;
    CVibrationOption m_Vibration;
    CAudioOutputOption m_AudioOutput;
    CAspectRatioOption m_AspectRatio;
    CLanguageOption m_Language;
    CInvertCameraControlOption m_InvertCamera;

    COption* m_aGroups[kGroups][kGroupCapacity] = {};
    uint8_t m_aGroupCounts[kGroups] = {};
    int32_t m_iCurrentOption = 0;
    bool m_bEditing = false;
    float m_fTextStartX = 100.0f, m_fTextStartY = 160.0f, m_fDataXOffset = 440.0f, m_fTextSpacing = 24.0f;
    FESelectionListWindowT<3> m_GroupList;
};

// The options screen the front end made re-reads and applies the settings
// (after a saved game is loaded); nothing when there is none.
void InitialiseOptionsAndApply();
