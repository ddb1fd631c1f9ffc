/*
 * Draws, steps and restores the game's settings, one object for each. The values live behind
 * GameOptions(), and most steps are written there at once, so AcceptChanges has little to do and
 * Revert must write the stored value back. FEOptions calls StoreCurrent when an edit opens,
 * CycleOption or HandleInput while it lasts, and Revert or AcceptChanges when it closes. Toggles,
 * key lists and the brightness draw from their own copy, which InitFromGame has to fill first;
 * volumes and the screen position are read from the game when needed. The aspect ratio, language
 * and reset options also call back into the screen to have its options read again.
 */
#include "game/frontend/FEOption.h"

#include <cstdio>

#include "base/Hash.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEOptions.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOptions.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/hud/UnicodeText.h"

namespace {

// The held flag alone is not enough for a step: IsInputReady must agree in the same frame. The
// screen position option tests the bare flags instead.
bool LeftReady() { return FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady(); }
bool RightReady() { return FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady(); }
bool UpReady() { return FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady(); }
bool DownReady() { return FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady(); }

TextColourEnum::Enum LabelColour(bool selected) {
    return selected ? TextColourEnum::DARK : TextColourEnum::GREYED_OUT;
}

// Editing is tested first because a row being edited is also the selected one.
TextColourEnum::Enum ValueColour(bool selected, bool editing) {
    return editing ? TextColourEnum::YELLOW : LabelColour(selected);
}

}  // namespace

// Order matters: Draw takes entry 0 for true and entry 1 for false.
uint32_t COptionOnOffToggle::m_iOnOffToggleKeyHashes[2] = {HashUCstring("FEM_ON"), HashUCstring("FEM_OFF")};
// Indexed by the game's output mode, so mode 2 shows the third key.
uint32_t CAudioOutputOption::m_iAudioOutputKeyHashes[3] = {HashUCstring("AUDM"), HashUCstring("AUDS"),
                                                            HashUCstring("AUDSUR")};
// Entry 0 is drawn with the WIDE_SCREEN flag clear, entry 1 with it set.
uint32_t CAspectRatioOption::m_iAspectRatioKeyHashes[2] = {HashUCstring("DISP_FS"), HashUCstring("DISP_WS")};
uint32_t CLanguageOption::m_iLanguageKeyHashes[5] = {HashUCstring("FEL_ENG"), HashUCstring("FEL_FRE"),
                                                      HashUCstring("FEL_GER"), HashUCstring("FEL_ITA"),
                                                      HashUCstring("FEL_SPA")};

COption::COption(Kind kind, const char* labelKey) : m_kind(kind), m_labelHash(HashUCstring(labelKey)) {}

// A row without a value: the periods run on to x + width.
void COption::Draw(float x, float y, float width, bool selected, bool editing) const {
    DrawRow(x, y, width, selected, editing, nullptr);
}

// Draws from the outside in, label and then value, and fills the gap last, when both ends are
// known. With x 100 and width 440 the value ends at 540.
void COption::DrawRow(float x, float y, float width, bool selected, bool editing, const char16_t* value) const {
    FEDraw::DrawActualText(int(x), int(y), TextManager::Get(m_labelHash), LabelColour(selected),
                           JustificationEnum::LEFT, TextSizeEnum::SMALL, false);
    // Taken before the value is drawn, as ms_RenderedTextRect holds only the text drawn last.
    const float labelEnd = FEDraw::ms_RenderedTextRect.right;
    float valueStart = x + width;
    if (value != nullptr) {
        FEDraw::DrawActualText(int(x + width), int(y), value, ValueColour(selected, editing),
                               JustificationEnum::RIGHT, TextSizeEnum::SMALL, false);
        valueStart = FEDraw::ms_RenderedTextRect.left;
    }
    FEDraw::DrawLeadingPeriods(labelEnd, valueStart, y);
}

void COption::DrawLevelRow(float x, float y, float width, bool selected, bool editing, int level) const {
    char text[16];
    // Both buffers hold any int: the longest text, "-2147483648/10", is 14 characters and its
    // terminator.
    std::snprintf(text, sizeof text, "%d/%d", level, 10);
    char16_t value[16];
    AsciiToUnicode(text, value);
    DrawRow(x, y, width, selected, editing, value);
}

void COptionOnOffToggle::Draw(float x, float y, float width, bool selected, bool editing) const {
    DrawRow(x, y, width, selected, editing, TextManager::Get(m_iOnOffToggleKeyHashes[m_current ? 0 : 1]));
}

// Volumes.

CVolumeOption::CVolumeOption(const char* labelKey, int type, int32_t down, int32_t up)
    : COption(SELF_HANDLED, labelKey), m_type(type), m_downAction(down), m_upAction(up) {}

void CVolumeOption::Draw(float x, float y, float width, bool selected, bool editing) const {
    DrawLevelRow(x, y, width, selected, editing, GameOptions().GetVolume(IGameOptions::Volume(m_type)));
}

void CVolumeOption::StoreCurrent() { m_stored = GameOptions().GetVolume(IGameOptions::Volume(m_type)); }

void CVolumeOption::Revert() { GameOptions().SetVolume(IGameOptions::Volume(m_type), m_stored); }

// Steps by one within 0 to 10: from 10 upwards the level stays 10, nothing is written and the
// result is false. The result comes from reading the volume again, so it tells whether the game's
// value really moved.
bool CVolumeOption::CycleOption(bool up) {
    IGameOptions& options = GameOptions();
    const auto type = IGameOptions::Volume(m_type);
    const int before = options.GetVolume(type);
    const int level = up ? (before < 10 ? before + 1 : 10) : (before > 0 ? before - 1 : 0);
    if (level != before) options.SetVolume(type, level);
    return options.GetVolume(type) != before;
}

// Left is looked at first, so with both held the volume goes down. The feedback action is sent
// only when the level changed, so a press at either end gives none.
void CVolumeOption::HandleInput() {
    if (LeftReady()) {
        if (CycleOption(false)) FrontEnd::SetActionPerformedRepeatable(m_downAction);
    } else if (RightReady()) {
        if (CycleOption(true)) FrontEnd::SetActionPerformedRepeatable(m_upAction);
    }
}

// The last two numbers are the feedback actions of a step down and a step up; each volume has its
// own pair.
CSFXVolumeOption::CSFXVolumeOption() : CVolumeOption("VOLSFX", IGameOptions::EFFECTS, 5, 6) {}
CSpeechVolumeOption::CSpeechVolumeOption() : CVolumeOption("VOLSPEECH", IGameOptions::SPEECH, 7, 8) {}
CMusicVolumeOption::CMusicVolumeOption(const FEOptions& screen)
    : CVolumeOption("VOLMSC", IGameOptions::MUSIC, 9, 10), m_screen(screen) {}

// The flag pairs one stop with one start, so both ways of closing an edit can call this without
// knowing whether the piece had begun.
void CMusicVolumeOption::StopPreview() {
    if (!m_previewPlaying) return;
    GameOptions().StopMusicPreview();
    m_previewPlaying = false;
}

void CMusicVolumeOption::AcceptChanges() { StopPreview(); }

void CMusicVolumeOption::Revert() {
    StopPreview();
    CVolumeOption::Revert();
}

void CMusicVolumeOption::HandleInput() {
    // Editing() matters in the frame an edit closes: FEOptions::Input clears its flag, then still
    // calls HandleInput. Without this test the preview just stopped would start again.
    if (!m_previewPlaying && m_screen.GetActiveOption() == this && m_screen.Editing()) {
        GameOptions().PlayMusicPreview();
        m_previewPlaying = true;
    }
    CVolumeOption::HandleInput();
}

// Brightness.

CBrightnessOption::CBrightnessOption() : COption(SELF_HANDLED, "DISPB") {}

// Ten steps of 13 from 150 to 280; level 4 gives 202.5, cut to 202. The extra half keeps a product
// that falls slightly short from being cut to the unit below.
int32_t CBrightnessOption::BrightnessOfLevel(int level) {
    return static_cast<int32_t>(150.5f + 130.0f * static_cast<float>(level) / 10.0f);
}

// The inverse of BrightnessOfLevel, clamped to 0 to 10 and rounded to the nearest level: 202 gives
// t = 0.4 and level 4, while 200 gives 3.85 and also level 4.
uint16_t CBrightnessOption::LevelOfBrightness(int32_t brightness) {
    float t = (static_cast<float>(brightness) - 150.0f) / 130.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    return static_cast<uint16_t>(10.0f * t + 0.5f);
}

void CBrightnessOption::SetActualBrightnessFromValue() { GameOptions().SetBrightness(BrightnessOfLevel(m_level)); }

uint16_t CBrightnessOption::GetBrightnessValueFromSettings() const {
    return LevelOfBrightness(GameOptions().Brightness());
}

void CBrightnessOption::InitFromGame() {
    m_level = GetBrightnessValueFromSettings();
    m_moved = false;
}

void CBrightnessOption::Draw(float x, float y, float width, bool selected, bool editing) const {
    DrawLevelRow(x, y, width, selected, editing, m_level);
}

// Keeps a level, not the raw brightness, so Revert goes back through BrightnessOfLevel.
void CBrightnessOption::StoreCurrent() { m_stored = GetBrightnessValueFromSettings(); }

void CBrightnessOption::Revert() {
    m_level = m_stored;
    SetActualBrightnessFromValue();
}

// Moves one level per accepted press and writes it to the game at once. m_moved remembers that a
// step was made in this hold, so running into an end sounds the negative feedback once, and a
// press that starts at the end stays silent.
void CBrightnessOption::HandleInput() {
    const bool left = LeftReady();
    const bool right = !left && RightReady();
    if (!left && !right) {
        // Frames where a direction is held but input is not ready also come here; they must not
        // clear m_moved, or the feedback at the end of a long hold would be lost.
        if (!FrontEnd::ms_bIsLeftDown && !FrontEnd::ms_bIsRightDown) m_moved = false;
        return;
    }
    // Checked before stepping because m_level is unsigned: one below 0 would be stored as 65535.
    const bool can = left ? m_level > 0 : m_level < 10;
    if (can) {
        FrontEnd::SetActionPerformedRepeatable();
        m_level = static_cast<uint16_t>(left ? m_level - 1 : m_level + 1);
        SetActualBrightnessFromValue();
        m_moved = true;
    } else if (m_moved) {
        FrontEnd::GenerateNegativeFeedback();
        m_moved = false;
    }
}

// On/off toggles: the argument is the new value, written at once.

CFlagToggleOption::CFlagToggleOption(const char* labelKey, int flag) : COptionOnOffToggle(CYCLING, labelKey), m_flag(flag) {}
void CFlagToggleOption::InitFromGame() { m_current = GameOptions().GetFlag(IGameOptions::Flag(m_flag)); }
void CFlagToggleOption::StoreCurrent() { m_stored = GameOptions().GetFlag(IGameOptions::Flag(m_flag)); }
void CFlagToggleOption::Revert() {
    GameOptions().SetFlag(IGameOptions::Flag(m_flag), m_stored);
    m_current = m_stored;
}
// Here up is the value itself, not a direction: right switches on, left switches off. Pressing
// right when it is already on writes the flag again but returns false, so no feedback follows.
bool CFlagToggleOption::CycleOption(bool up) {
    const bool changed = m_current != up;
    m_current = up;
    GameOptions().SetFlag(IGameOptions::Flag(m_flag), up);
    return changed;
}

CSubtitlesOption::CSubtitlesOption() : CFlagToggleOption("DISPST", IGameOptions::SUBTITLES) {}
CInvertCameraControlOption::CInvertCameraControlOption() : CFlagToggleOption("FEO_FPINV", IGameOptions::CAMERA_INVERT) {}
CVibrationOption::CVibrationOption() : CFlagToggleOption("FEC_VIB", IGameOptions::VIBRATION) {}
void CVibrationOption::ApplyChanges() {
    if (!m_current) GameOptions().StopAllVibration();
}
// The base restores m_current first, since ApplyChanges looks at it to decide whether to stop the
// rumble.
void CVibrationOption::Revert() {
    CFlagToggleOption::Revert();
    ApplyChanges();
}
bool CVibrationOption::CycleOption(bool up) {
    const bool changed = CFlagToggleOption::CycleOption(up);
    ApplyChanges();
    return changed;
}

// Screen position.

CAdjustScreenPosOption::CAdjustScreenPosOption() : COption(SELF_HANDLED, "DISPASP") {}

// Clamped before the cast, as converting a float outside the range of uint16_t is undefined.
// Fractions are cut: -3 over a base of 8.5 gives 5.
uint16_t CAdjustScreenPosOption::VideoOffsetOf(float offset, float base) {
    const float sum = offset + base;
    return sum <= 0.0f ? 0 : sum >= 65535.0f ? 65535 : static_cast<uint16_t>(sum);
}

void CAdjustScreenPosOption::ApplyChanges() {
    IGameOptions& options = GameOptions();
    float x = 0.0f, y = 0.0f, baseX = 0.0f, baseY = 0.0f;
    options.ScreenOffset(x, y);
    options.BaseOrigin(baseX, baseY);
    options.SetVideoOffset(VideoOffsetOf(x, baseX), VideoOffsetOf(y, baseY));
}

void CAdjustScreenPosOption::StoreCurrent() { GameOptions().ScreenOffset(m_storedX, m_storedY); }

void CAdjustScreenPosOption::Revert() {
    GameOptions().SetScreenOffset(m_storedX, m_storedY);
    ApplyChanges();
}

// Steps x by 2 within -10 to 10 and y by 1 within 0 to 10. A refused step puts the offset at the
// limit: right from 10 tries 12 and leaves 10. As with the brightness, m_moved allows one negative
// feedback after a run of accepted steps, and letting go clears it.
void CAdjustScreenPosOption::HandleInput() {
    using namespace FEOPTIONS_CONSTS;
    IGameOptions& options = GameOptions();
    float x = 0.0f, y = 0.0f, baseX = 0.0f, baseY = 0.0f;
    options.ScreenOffset(x, y);
    options.BaseOrigin(baseX, baseY);
    // One direction a frame, every frame it is held.
    bool stepped = true, accepted = false;
    if (FrontEnd::ms_bIsLeftDown) {
        x -= 2.0f;
        accepted = x + baseX >= 0.0f && x >= -MAX_SCREEN_X_MOVEMENT;
        if (!accepted) x = -MAX_SCREEN_X_MOVEMENT;
    } else if (FrontEnd::ms_bIsRightDown) {
        x += 2.0f;
        accepted = x <= MAX_SCREEN_X_MOVEMENT;
        if (!accepted) x = MAX_SCREEN_X_MOVEMENT;
    } else if (FrontEnd::ms_bIsUpDown) {
        y -= 1.0f;
        accepted = y >= 0.0f;
        if (!accepted) y = 0.0f;
    } else if (FrontEnd::ms_bIsDownDown) {
        y += 1.0f;
        accepted = y <= MAX_SCREEN_Y_MOVEMENT;
        if (!accepted) y = MAX_SCREEN_Y_MOVEMENT;
    } else {
        stepped = false;
        m_moved = false;
    }
    if (stepped) {
        // Must come before ApplyChanges, which takes the offset back from the game and not from
        // these locals.
        options.SetScreenOffset(x, y);
        if (accepted) {
            FrontEnd::SetActionPerformed();
            m_moved = true;
        } else if (m_moved) {
            FrontEnd::GenerateNegativeFeedback();
            m_moved = false;
        }
    }
    ApplyChanges();
}

// Reset to defaults.

CResetToDefaultsOption::CResetToDefaultsOption(FEOptions& screen) : COption(SELF_HANDLED, "DISDEF"), m_screen(screen) {}

// With two answers, up and down do the same: each flips between 0 and 1.
void CResetToDefaultsOption::HandleInput() {
    if (UpReady() || DownReady()) {
        m_answer = m_answer == 0 ? 1 : 0;
        FrontEnd::SetActionPerformedRepeatable();
    }
}

// Acts only on answer 0; StoreCurrent puts the answer back to 1 at each opening, so A pressed
// twice in a row resets nothing.
void CResetToDefaultsOption::AcceptChanges() {
    if (m_answer != 0) return;
    IGameOptions& options = GameOptions();
    options.ResetSettings();
    // Set after ResetSettings, so these values stand whatever it left there. The screen reads its
    // options last, when everything is in place.
    options.SetOutputMode(2);
    options.SetVolume(IGameOptions::EFFECTS, 8);
    options.SetVolume(IGameOptions::MUSIC, 6);
    options.SetVolume(IGameOptions::SPEECH, 7);
    m_screen.InitialiseOptionsAndApply();
}

// While being edited it ignores x, y and width and draws the question with its two answers around
// the screen's middle; otherwise it is a plain row without a value.
void CResetToDefaultsOption::Draw(float x, float y, float width, bool selected, bool editing) const {
    if (!(editing && m_screen.GetActiveOption() == this)) {
        COption::Draw(x, y, width, selected, editing);
        return;
    }
    const int mid = static_cast<int>(FEDraw::GetScreenWidth() / 2.0f);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 110.0f);
    FEDraw::DrawText(mid, 150, "FEO_RESETDEF", TextColourEnum::DARK, JustificationEnum::CENTRE,
                     TextSizeEnum::GENERIC, false);
    const char* answers[2] = {"FEM_YES", "FEM_NO"};
    const int ys[2] = {260, 280};
    for (int i = 0; i < 2; ++i) {
        const bool chosen = i == m_answer;
        const TextColourEnum::Enum colour = chosen ? TextColourEnum::WHITE : TextColourEnum::DARK;
        // The highlight goes first, at the same place, so that the answer is drawn over it.
        if (chosen) {
            FEDraw::DrawText(mid, ys[i], "FESA_HILITE", colour, JustificationEnum::CENTRE, TextSizeEnum::GENERIC,
                             false);
        }
        FEDraw::DrawText(mid, ys[i], answers[i], colour, JustificationEnum::CENTRE, TextSizeEnum::GENERIC, false);
    }
}

// Key lists.

CKeyListOption::CKeyListOption(const char* labelKey, const uint32_t* keys, int count)
    : COption(CYCLING, labelKey), m_keys(keys), m_count(count) {}

void CKeyListOption::Draw(float x, float y, float width, bool selected, bool editing) const {
    // m_current comes from the game unchecked, so a number outside the list shows the first key
    // instead of reading past the array.
    const int i = m_current >= 0 && m_current < m_count ? m_current : 0;
    DrawRow(x, y, width, selected, editing, TextManager::Get(m_keys[i]));
}

// Stops at the ends: with 3 keys, up from 2 gives 3, which is refused. ApplyChanges runs even
// then, so a derived class applies the same value again.
bool CKeyListOption::CycleOption(bool up) {
    const int next = m_current + (up ? 1 : -1);
    const bool changed = next >= 0 && next < m_count;
    if (changed) m_current = static_cast<int8_t>(next);
    ApplyChanges();
    return changed;
}

void CKeyListOption::Revert() {
    m_current = m_stored;
    ApplyChanges();
}

CAudioOutputOption::CAudioOutputOption() : CKeyListOption("AUDOP", m_iAudioOutputKeyHashes, 3) {}
void CAudioOutputOption::InitFromGame() { m_current = static_cast<int8_t>(GameOptions().OutputMode()); }
void CAudioOutputOption::StoreCurrent() { m_stored = static_cast<int8_t>(GameOptions().OutputMode()); }
// This class has no ApplyChanges of its own, so stepping and reverting write the output mode
// directly.
bool CAudioOutputOption::CycleOption(bool up) {
    const int next = m_current + (up ? 1 : -1);
    const bool changed = next >= 0 && next < m_count;
    if (changed) m_current = static_cast<int8_t>(next);
    GameOptions().SetOutputMode(m_current);
    return changed;
}
void CAudioOutputOption::Revert() {
    m_current = m_stored;
    GameOptions().SetOutputMode(m_current);
}

CAspectRatioOption::CAspectRatioOption(FEOptions& screen)
    : CKeyListOption("DISPAR", m_iAspectRatioKeyHashes, 2), m_screen(screen) {}
void CAspectRatioOption::InitFromGame() { m_current = GameOptions().GetFlag(IGameOptions::WIDE_SCREEN) ? 1 : 0; }
void CAspectRatioOption::StoreCurrent() { m_stored = GameOptions().GetFlag(IGameOptions::WIDE_SCREEN) ? 1 : 0; }
void CAspectRatioOption::ApplyChanges() {
    GameOptions().SetFlag(IGameOptions::WIDE_SCREEN, m_current == 1);
    // The layouts are read again for the new shape; the group list keeps
    // where it stood.
    FESelectionListWindow& list = m_screen.GroupList();
    // Saved before ShapeChanged, because reading the screen's layout again rebuilds the group
    // list.
    const int8_t selected = list.GetSelectedItemIndex();
    const bool greyed = list.m_allGreyed;
    GameOptions().ShapeChanged();
    // Only the reading form will do here: InitialiseOptionsAndApply calls ApplyChanges on grouped
    // options, so with this option in a group it would call itself without end.
    m_screen.InitialiseOptions();
    list.SetSelectedItemIndex(selected);
    list.m_allGreyed = greyed;
}

CLanguageOption::CLanguageOption(FEOptions& screen)
    : CKeyListOption("DISPL", m_iLanguageKeyHashes, 5), m_screen(screen) {}
void CLanguageOption::InitFromGame() { m_current = static_cast<int8_t>(GameOptions().Language()); }
void CLanguageOption::StoreCurrent() { m_stored = static_cast<int8_t>(GameOptions().Language()); }
// The language is set before LanguageChanged is called, and the options are read again last.
void CLanguageOption::ApplyChanges() {
    GameOptions().SetLanguage(m_current);
    GameOptions().LanguageChanged();
    m_screen.InitialiseOptions();
}
