/*
 * Shows lines of recent button presses or, once a sequence has steps, a row of buttons the player
 * must press in order. All of it is driven from Draw, so presses are judged only in frames where
 * that runs. Without steps Draw ages, fills and draws the ring-buffer lines; with them
 * GetUserButtonSequence moves m_nProgress through m_Sequence or sets m_bFailed, and Draw turns the
 * outcome into callbacks. m_bChanged marks news for one frame, and m_nLastStepTime is the point
 * from which windows and holds are measured. The steps are added first, and IgnoreController then
 * starts the clocks.
 */
#include "game/hud/HUDButtonHistory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <strings.h>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/RenderStates.h"
#include "formats/HudTextures.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"

namespace {

// Controls 16 to 19 can read negative. That direction counts as a button of its own, 6 higher, so
// 16 to 19 pushed the other way become 22 to 25.
constexpr int kAnalogueFirst = 16, kAnalogueLast = 19, kNegativeOffset = 6;
constexpr const char* kHoldText = "FEI_HOL";
constexpr const char* kChargeText = "FEI_CHR";

float ReadPadControl(int control) { return Platform_GetUserInputState(static_cast<UserInput::Type>(control), 0); }
bool PadControlPushed(int control) {
    return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(control), 0);
}

// Both readers are shared by the whole program, not kept per object, and SetControlSource swaps
// them.
HUDButtonHistory::ControlReader s_Read = &ReadPadControl;
HUDButtonHistory::ControlPushed s_Pushed = &PadControlPushed;

bool ValidButton(int button) { return button >= 0 && button < HUDButtonHistory::kButtons; }

// The HUD texture slot of a name, -1 when the table has none.
int TextureSlot(const char* name) {
    // The table may have empty places, so each name is tested for null before the comparison,
    // which ignores case.
    for (int i = 0; i < formats::kHudTextureSlots; ++i) {
        const char* slot = formats::kHudTextureNames[i];
        if (slot != nullptr && strcasecmp(slot, name) == 0) return i;
    }
    return -1;
}

// z test, z write and alpha update, off while 2D icons draw and put back
// after.
class Flat2dStates {
public:
    // The old values are read in the initialisers, before the body switches the states off; the
    // other way round the destructor would put back zeros.
    Flat2dStates()
        : m_z(QvlRenderStateValue(QVLRS_ZTEST)),
          m_zWrite(QvlRenderStateValue(QVLRS_ZWRITE)),
          m_alpha(QvlRenderStateValue(QVLRS_ALPHAUPDATE)) {
        QvlRenderStateSetValue(QVLRS_ZTEST, 0);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 0);
    }
    ~Flat2dStates() {
        QvlRenderStateSetValue(QVLRS_ZTEST, m_z);
        QvlRenderStateSetValue(QVLRS_ZWRITE, m_zWrite);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, m_alpha);
    }
    // A copy would put the states back a second time, at the end of its own scope.
    Flat2dStates(const Flat2dStates&) = delete;
    Flat2dStates& operator=(const Flat2dStates&) = delete;

private:
    int m_z, m_zWrite, m_alpha;
};

// a > b + ms, on the signed scale the step checks use.
bool Past(uint32_t now, uint32_t since, int ms) { return int64_t(now) > int64_t(since) + ms; }

}  // namespace

HUDButtonHistory& HUDButtonHistory::Get() {
    static HUDButtonHistory history;
    return history;
}

// Either reader can be replaced alone; null puts the pad's own reader back.
void HUDButtonHistory::SetControlSource(ControlReader read, ControlPushed pushed) {
    s_Read = read != nullptr ? read : &ReadPadControl;
    s_Pushed = pushed != nullptr ? pushed : &PadControlPushed;
}

// The lines take their display time from the field's default, as no layout has been read at this
// point.
HUDButtonHistory::HUDButtonHistory() {
    for (Line& line : m_Lines) {
        line.ring.assign(kDefaultLineEntries, ButtonStatus());
        line.displayTime = m_fDisplayTime;
    }
    ClearButtonSequence();
}

const char* HUDButtonHistory::IconName(int button) {
    static const char* const kIcons[] = {"Wii_minus",   "Wii_plus",    "Wii_B",         "Wii_A",       "Wii_C",
                                         "Wii_z",       "Wii_1",       "Wii_2",         "Wii_wiimote", "Wii_nun",
                                         nullptr,       "Wii_C",       "Wii_A",         "Wii_nun_att", "Wii_rem_att",
                                         "Wii_nun_remup", "Wii_nunrem_d"};
    // The table starts at button 24, so button 26 gives place 2, "Wii_B". Button 34 falls on the
    // null place and has no icon.
    return button >= 24 && button <= 40 ? kIcons[button - 24] : nullptr;
}

// AddButton and RecordController use this as their gate, so a history line takes only buttons
// named in IconName's table. The pad icons of StepIconName do not count here.
bool HUDButtonHistory::HasIcon(int button) { return IconName(button) != nullptr; }

const char* HUDButtonHistory::StepIconName(int button) {
    // The pad's own buttons by their controls (left, right, up, down,
    // minus, plus, C, B, Z, A, 1, 2, the two shakes), so that a row the
    // player presses on the pad shows what to press.
    static const char* const kPadIcons[] = {"Wii_pad_l", "Wii_pad_r", "Wii_pad_u", "Wii_pad_d", "Wii_minus",
                                            "Wii_plus",  "Wii_C",     "Wii_B",     "Wii_z",     "Wii_A",
                                            "Wii_1",     "Wii_2",     "Wii_wiimote", "Wii_nun"};
    // Numbers 0 to 13 are pad controls here; the rest fall through to the icons from 24 up, and
    // the numbers between have none.
    if (button >= 0 && button < int(std::size(kPadIcons))) return kPadIcons[button];
    return IconName(button);
}

void HUDButtonHistory::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const float displayTime = r.F32();
    const int16_t x = r.S16(), y = r.S16(), w = r.S16(), h = r.S16(), spacing = r.S16();
    // Read only to step over it; the alignment names follow in the record.
    r.S16();
    // A record cut short keeps the layout the element had.
    if (!ReadLayoutAlignment(*this, r)) return;
    // The lines do not take up this new time until Reset copies it to them.
    m_fDisplayTime = displayTime;
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y),
                                                                HorizontalEnum::Enum(m_HorizontalAlignment),
                                                                VerticalEnum::Enum(m_VerticalAlignment));
    m_nX = int(at.x);
    m_nY = int(at.y);
    m_nButtonWidth = int(float(w) * CSprite2d::s_gPAR_x);
    m_nButtonHeight = int(float(h) * CSprite2d::s_gPAR_y);
    m_nSpacing = int(float(spacing) * CSprite2d::s_gPAR_x);
}

// Resizing the rings also empties them, so the history is gone afterwards. The sequence and its
// progress are left alone; ClearButtonSequence is what removes those.
void HUDButtonHistory::Reset() {
    HUDComponent::Reset();
    m_bIgnoreController = false;
    m_bBlockTrackInput = false;
    for (int line = 0; line < kLines; ++line) {
        SetNumDisplayButtons(line, kCapacity);
        m_Lines[line].displayTime = m_fDisplayTime;
    }
    std::fill(m_apIcons, m_apIcons + kPadControls, nullptr);
}

// ---- History lines ----

void HUDButtonHistory::AddButton(int line, int button, bool held) {
    // A button without an icon is dropped without a message, as is one for a line whose ring has
    // no room at all.
    if (!ValidLine(line) || !HasIcon(button)) return;
    Line& l = m_Lines[line];
    const int count = static_cast<int>(l.ring.size());
    if (count == 0) return;
    // next is the place to write and first the oldest entry. In a full ring of 3 with both at 0,
    // the new entry overwrites place 0, next becomes 1 and first follows to 1.
    ButtonStatus& entry = l.ring[l.next];
    entry = ButtonStatus();
    entry.m_nButton = button;
    entry.m_bHold = held;
    // The cap keeps the product within 32 bits before the cast: 5 seconds adds 5000 ms, and an
    // enormous time adds no more than 4000000000. A display time of zero or less sets no expiry
    // here.
    if (l.displayTime > 0.0f)
        entry.m_nExpiry = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(std::min(l.displayTime * 1000.0f, 4.0e9f));
    l.next = (l.next + 1) % count;
    // A full ring drops its oldest entry.
    if (l.used < count)
        ++l.used;
    else
        l.first = l.next;
}

// i counts from the oldest entry and wraps both ways: in a ring of 4 with first at 1, i = -1 gives
// place 0. A blank place still returns true, with button -1, so callers have to look at the button
// too.
bool HUDButtonHistory::GetButton(int line, int i, int& button, bool& held) const {
    button = -1;
    held = false;
    if (!ValidLine(line)) return false;
    const Line& l = m_Lines[line];
    const int count = static_cast<int>(l.ring.size());
    if (count == 0) return false;
    const int index = ((l.first + i % count) % count + count) % count;
    button = l.ring[index].m_nButton;
    held = l.ring[index].m_bHold;
    return true;
}

// Keeps the ring's size and display time, unlike SetNumDisplayButtons, which sets a new size.
void HUDButtonHistory::ClearLine(int line) {
    if (!ValidLine(line)) return;
    Line& l = m_Lines[line];
    std::fill(l.ring.begin(), l.ring.end(), ButtonStatus());
    l.first = l.next = l.used = 0;
}

// Empties the line even when the size stays the same. A count of 0 switches the line off, as
// AddButton then refuses every entry.
void HUDButtonHistory::SetNumDisplayButtons(int line, int count) {
    if (!ValidLine(line)) return;
    Line& l = m_Lines[line];
    l.ring.assign(static_cast<size_t>(std::clamp(count, 0, kMaxLineEntries)), ButtonStatus());
    l.first = l.next = l.used = 0;
}

void HUDButtonHistory::SetDisplayTime(int line, float seconds) {
    if (ValidLine(line)) m_Lines[line].displayTime = seconds;
}

int HUDButtonHistory::GetNumDisplayButtons(int line) const {
    return ValidLine(line) ? static_cast<int>(m_Lines[line].ring.size()) : 0;
}

float HUDButtonHistory::GetDisplayTime(int line) const { return ValidLine(line) ? m_Lines[line].displayTime : 0.0f; }

// Expired entries are blanked first, and then blanks are dropped from the oldest end. A newer
// entry can expire before an older one if the display time was shortened in between; its blank
// place stays in the ring until it becomes the oldest.
void HUDButtonHistory::AgeLines() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (Line& l : m_Lines) {
        const int count = static_cast<int>(l.ring.size());
        if (count == 0) continue;
        for (ButtonStatus& entry : l.ring)
            if (entry.m_nButton != -1 && entry.m_nExpiry != 0 && now >= entry.m_nExpiry) entry = ButtonStatus();
        while (l.used > 0 && l.ring[l.first].m_nButton == -1) {
            l.first = (l.first + 1) % count;
            --l.used;
        }
        // In an empty line both marks must meet, so that the next entry written is also the
        // oldest.
        if (l.used == 0) l.first = l.next;
    }
}

void HUDButtonHistory::RecordController() {
    if (m_bIgnoreController) return;
    bool added = false;
    for (int control = 0; control < kPadControls; ++control) {
        if (!HasIcon(control) || !s_Pushed(control)) continue;
        // Controls pushed in the same frame are joined: two of them give the first, kAndMark and
        // the second, three entries in all.
        if (added) AddButton(1, kAndMark, false);
        AddButton(1, control, true);
        added = true;
    }
    for (ButtonStatus& entry : m_Lines[1].ring)
        if (entry.m_bHold && entry.m_nButton >= 0 && entry.m_nButton < kPadControls && s_Read(entry.m_nButton) == 0.0f)
            entry.m_bHold = false;
}

void HUDButtonHistory::DrawLines() {
    // Lives to the end of the function, so the states are still off when DrawFonts draws the text.
    Flat2dStates states;
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    // Icons are drawn in the first pass and the hold labels in the second, so the font is set up
    // once. Both passes move x in the same way, which keeps each label over its icon.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            CFont::Reset();
            CFont::SetColor(CRGBA(255, 255, 255, 255));
            CFont::SetJustification(JustificationEnum::CENTRE);
            CFont::SetScale(TextSizeEnum::SMALL);
        }
        for (int line = 0; line < kLines; ++line) {
            const Line& l = m_Lines[line];
            const int count = static_cast<int>(l.ring.size());
            const float y = float(m_nY + line * (m_nButtonHeight + m_nSpacing));
            float x = float(m_nX);
            for (int k = 0; k < count; ++k) {
                const ButtonStatus& entry = l.ring[(l.first + k) % count];
                // A blank place takes no width, so the entries after it close up.
                if (entry.m_nButton == -1) continue;
                if (pass == 0 && ValidButton(entry.m_nButton) && m_apIcons[entry.m_nButton] != nullptr)
                    CSprite2d::DrawRect(x, y, x + float(m_nButtonWidth), y + float(m_nButtonHeight),
                                        m_apIcons[entry.m_nButton], CRGBA(255, 255, 255, 128), uv0, uv1);
                if (pass == 1 && entry.m_bHold)
                    CFont::PrintString(x + float(m_nButtonWidth) * 0.5f, y - 10.0f, TextManager::Get(kHoldText));
                // Moves on even when the icon has no texture, leaving a gap of the icon's width.
                x += float(m_nButtonWidth + m_nSpacing);
            }
        }
    }
    CFont::DrawFonts();
}

// ---- Sequences ----

void HUDButtonHistory::IgnoreController(bool ignore) {
    m_bIgnoreController = ignore;
    m_nSequenceStart = m_nLastStepTime = CTimer::m_snTimeInMilliseconds;
    // A final hold step is checked once more after m_nProgress has reached the length, so the
    // place past the end has to hold a copy of it. This is where the copy is made, and it needs
    // the steps to be in already.
    if (m_nSequenceLength > 0 && m_Sequence[m_nSequenceLength - 1].m_bHold)
        m_Sequence[m_nSequenceLength] = m_Sequence[m_nSequenceLength - 1];
}

// Steps past kCapacity are dropped. A minimumHold of -1 makes an ordinary step; any other value
// makes a charge, let go between minimumHold and maximumHold milliseconds after it began.
void HUDButtonHistory::AddButtonSequence(int button, bool hold, int interval, int minimumHold, int maximumHold) {
    if (m_nSequenceLength >= kCapacity) return;
    ButtonStatus& step = m_Sequence[m_nSequenceLength++];
    step = ButtonStatus();
    step.m_nButton = button;
    step.m_bHold = hold;
    step.m_nInterval = interval;
    step.m_nMinimumHold = minimumHold;
    step.m_nMaximumHold = maximumHold;
    // The mask has a bit for each button number a word holds.
    if (button >= 0 && button < 32) m_nMask |= 1u << button;
    if (hold) ++m_nChargeSteps;
}

void HUDButtonHistory::AddButtonSequenceChargeText(int step) {
    if (step >= 0 && step < m_nSequenceLength) m_Sequence[step].m_bChargeText = true;
}

void HUDButtonHistory::AddButtonSequenceLocalText(const char* key) {
    std::snprintf(m_TextKey, sizeof(m_TextKey), "%s", key != nullptr ? key : "");
}

// An ignored button is treated as not pressed while a sequence is checked, so it neither fails a
// step nor completes one.
void HUDButtonHistory::IgnoreButtonSequence(int button) {
    if (m_nIgnoredLength >= kCapacity) return;
    m_Ignored[m_nIgnoredLength] = ButtonStatus();
    m_Ignored[m_nIgnoredLength++].m_nButton = button;
}

// A length of zero sends Draw back to the history lines. The ignored buttons and the caption are
// forgotten too, so they have to be set again for each sequence.
void HUDButtonHistory::ClearButtonSequence() {
    for (ButtonStatus& step : m_Sequence) {
        step = ButtonStatus();
        step.m_nInterval = m_nWindow;
    }
    for (ButtonStatus& held : m_HoldList) held = ButtonStatus();
    for (ButtonStatus& ignored : m_Ignored) ignored = ButtonStatus();
    m_nSequenceLength = m_nHoldLength = m_nIgnoredLength = 0;
    m_nChargeSteps = m_nProgress = 0;
    m_nMask = 0;
    m_bCharging = m_bChanged = false;
    m_TextKey[0] = '\0';
    m_bFailureReported = true;
    m_nSequenceClock = 0;
}

// Keeps one input, so a second one before the next Draw replaces the first. It also restarts the
// step's window, and is dropped unless track input is enabled.
void HUDButtonHistory::SendButtonInput(int button, int state) {
    if (!m_bTrackInputEnabled) return;
    m_nTrackButton = button;
    m_nTrackState = state;
    m_nLastStepTime = CTimer::m_snTimeInMilliseconds;
}

// Takes the sequence back to its first step and keeps the steps themselves. It sets neither
// m_bFailed nor m_nLastStepTime, so callers do that, and they note the failed button beforehand
// because m_nProgress is lost here.
void HUDButtonHistory::RestartButtonSequenceTime() {
    for (ButtonStatus& step : m_Sequence) step.m_bDone = false;
    m_nProgress = 0;
    m_nSequenceClock = 0;
    m_nHoldLength = 0;
    m_bCharging = m_bFailureReported = false;
    m_nTrackButton = m_nTrackState = 0;
}

// Fills the whole table and returns how many entries are set.
int HUDButtonHistory::GetButtonsViaPad(bool pressed[kButtons]) {
    std::fill(pressed, pressed + kButtons, false);
    for (int control = 0; control < kPadControls; ++control) {
        const float value = s_Read(control);
        if (control >= kAnalogueFirst && control <= kAnalogueLast) {
            if (value > 0.5f) pressed[control] = true;
            // A stick counts only past half its way: -0.8 on control 16 sets button 22, while 0.5
            // or -0.5 exactly sets nothing.
            if (value < -0.5f) pressed[control + kNegativeOffset] = true;
        } else if (value > 0.0f) {
            pressed[control] = true;
        }
    }
    return static_cast<int>(std::count(pressed, pressed + kButtons, true));
}

// Judges a step by input sent through SendButtonInput instead of the pad. A wrong button does not
// fail at once; the step fails when its window runs out without the right one.
void HUDButtonHistory::GetTrackButtonSequence(uint32_t now, const ButtonStatus& cur) {
    ButtonStatus& step = m_Sequence[m_nProgress];
    if (m_nTrackButton == cur.m_nButton) {
        // The input is used up, so one press cannot also answer a following step with the same
        // button.
        m_nTrackButton = 0;
        m_bFailed = false;
        step.m_bDone = true;
        // The step advances only if the kind of press fits too: held for a hold step, pressed for
        // the others.
        if ((cur.m_bHold && m_nTrackState == kTrackHeld) || (!cur.m_bHold && m_nTrackState == kTrackPressed)) {
            ++m_nProgress;
            m_nLastStepTime = now;
            m_bChanged = true;
            m_bCharging = false;
            m_nTrackState = 0;
        }
    } else if (now > m_nLastStepTime + uint32_t(m_nWindow)) {
        const int button = cur.m_nButton;
        RestartButtonSequenceTime();
        m_nFailedButton = button;
        m_nLastStepTime = now;
        m_bChanged = true;
        m_bFailed = true;
    }
}

// Judges one step by setting either cur.m_bDone or m_bFailed; with neither set, the step is still
// waiting. others is the number of buttons down besides those held from earlier steps.
void HUDButtonHistory::CheckButtonSequence(uint32_t now, int others, const bool* pressed, ButtonStatus& cur) {
    const bool down = ValidButton(cur.m_nButton) && pressed[cur.m_nButton];
    if (cur.m_nMinimumHold != -1) {
        if (down) {
            // For a charge of 500 to 1000 ms, letting go after 700 passes and after 300 fails.
            // Still holding at 1001 fails without waiting for the release.
            if (Past(now, m_nLastStepTime, cur.m_nMaximumHold)) m_bFailed = true;
        } else if (!m_bCharging) {
            if (Past(now, m_nLastStepTime, m_nWindow)) m_bFailed = true;
        } else if (int64_t(m_nLastStepTime) + cur.m_nMinimumHold <= int64_t(now) &&
                   !Past(now, m_nLastStepTime, cur.m_nMaximumHold)) {
            cur.m_bDone = true;
            m_nLastStepTime = now;
        } else {
            m_bFailed = true;
        }
        return;
    }
    if (others <= 0) {
        // Nothing new is down, so the player may still take up to one window to press.
        if (Past(now, m_nLastStepTime, m_nWindow)) m_bFailed = true;
        return;
    }
    // Exactly one new button may be down, and it has to be this step's; a second one fails the
    // step even if the right one is among them.
    if (!down || others > 1) {
        m_bFailed = true;
        return;
    }
    if (!cur.m_bDone) {
        cur.m_bDone = true;
        // The clock restarts at the press, so the player has a full window to let go of an
        // ordinary step's button.
        m_nLastStepTime = now;
    } else if (Past(now, m_nLastStepTime, m_nWindow)) {
        m_bFailed = true;
    }
}

void HUDButtonHistory::AdvanceStep(uint32_t now) {
    ++m_nProgress;
    m_nLastStepTime = now;
    m_bChanged = true;
}

// Checks one frame in a fixed order: ignored buttons are removed, a past failure must be cleared,
// foreign buttons and dropped holds fail, and only then is the current step judged. Each failure
// ends in the same restart near the bottom, where the step's button is noted for the callback.
void HUDButtonHistory::GetUserButtonSequence() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    ButtonStatus& cur = m_Sequence[m_nProgress];
    m_nWindow = m_Sequence[m_nProgress / 2].m_nInterval;
    if (m_bTrackInputEnabled) {
        GetTrackButtonSequence(now, cur);
        // Track input leaves before m_nSequenceClock is set, so the time limit in Draw does not
        // advance with it.
        return;
    }
    bool pressed[kButtons];
    int count = GetButtonsViaPad(pressed);
    for (int i = 0; i < m_nIgnoredLength; ++i) {
        const int b = m_Ignored[i].m_nButton;
        if (ValidButton(b) && pressed[b]) {
            // Clearing the entry along with the count keeps a button listed twice from being
            // subtracted twice.
            pressed[b] = false;
            --count;
        }
    }
    // Draw compares this with the time limit. A restart sets it back to zero, so a step that fails
    // in this frame is not reported as a timeout too.
    m_nSequenceClock = now;
    m_bChanged = false;
    const bool charge = cur.m_nMinimumHold != -1;
    if (m_bFailed) {
        // After a failure the player lets go (or, for a charge, takes one
        // button) before the sequence is tried again.
        if (charge ? count != 1 : count != 0) return;
        // The wait for the release is not charged to the first step.
        m_nLastStepTime = now;
    }
    // The hold time of a charge is counted from the first frame in which exactly one button is
    // down.
    if (!m_bCharging && count == 1 && charge) {
        m_bCharging = true;
        m_nLastStepTime = now;
    }
    // From here the flag speaks for this frame alone; the checks below set it again.
    m_bFailed = false;
    for (int b = 0; b < kPadControls; ++b)
        if (pressed[b] && (b >= 32 || (m_nMask & (1u << b)) == 0)) m_bFailed = true;
    int held = 0;
    // Buttons of finished hold steps must all stay down, and letting go of one fails the sequence.
    for (int i = 0; i < m_nHoldLength; ++i) {
        const int b = m_HoldList[i].m_nButton;
        if (ValidButton(b) && pressed[b]) {
            ++held;
        } else {
            held = -1;
            m_bFailed = true;
            break;
        }
    }
    const bool down = ValidButton(cur.m_nButton) && pressed[cur.m_nButton];
    if (m_nProgress == m_nSequenceLength && cur.m_bHold) {
        // A final hold step is held for one more window.
        if (int64_t(now) < int64_t(m_nLastStepTime) + m_nWindow) {
            if (down && !m_bFailed) return;
            m_bFailed = true;
        } else {
            // The hold has lasted, so this flag lets Draw see a finished sequence and report it as
            // passed.
            m_bChanged = true;
            return;
        }
    } else if (!m_bFailed) {
        // The held buttons are taken off first: with two held and the next one pressed, three are
        // down and one is left to judge.
        CheckButtonSequence(now, count - std::max(held, 0), pressed, cur);
    }
    if (m_bFailed) {
        // cur still refers to the step that failed after the restart moves m_nProgress back to 0.
        const int button = cur.m_nButton;
        RestartButtonSequenceTime();
        m_nFailedButton = button;
        m_nLastStepTime = now;
        m_bChanged = true;
        return;
    }
    if (!cur.m_bDone) return;
    if (cur.m_bHold) {
        // A hold step advances while its button is down and joins the list that is checked every
        // frame from now on.
        if (m_nHoldLength < kCapacity) m_HoldList[m_nHoldLength++] = cur;
        AdvanceStep(now);
        // Clearing the flag keeps Draw from taking the sequence as passed before the last button
        // has been held for its extra window.
        if (m_nProgress == m_nSequenceLength) m_bChanged = false;
    } else if (!down) {
        // An ordinary step advances only on release, so the same button can be asked for twice in
        // a row.
        AdvanceStep(now);
        m_bCharging = false;
    }
}

// The search by name runs once and its result is shared, since the names do not change. The
// texture pointers are read again on every Draw, which also refills those that Reset set to null.
void HUDButtonHistory::GrabButtons() {
    static int slots[kButtons];
    static bool found = false;
    if (!found) {
        for (int b = 0; b < kButtons; ++b) slots[b] = StepIconName(b) != nullptr ? TextureSlot(StepIconName(b)) : -1;
        found = true;
    }
    for (int b = 0; b < kButtons; ++b)
        if (slots[b] >= 0) m_apIcons[b] = CHud::m_HUDTexturePtrs[slots[b]];
}

void HUDButtonHistory::DrawSequenceButtons() {
    CFont::Reset();
    // Saved after the reset, so the outline, scale and colour set below do not carry over into
    // later text.
    const CFontDetails saved = CFont::Details;
    CFont::SetColor(CRGBA(210, 210, 235, 235));
    CFont::ActuallySetScale(1.0f);
    CFont::SetFontStyle(1);
    CFont::SetDropShadow(2, CRGBA(0, 0, 0, 255));
    CFont::Details.flags |= CFontDetails::kOutline;
    const float screenWidth = float(cGu::smWidth);
    CFont::SetCentreSize(screenWidth);
    const float pY = CSprite2d::s_gPAR_y;
    const float textHeight = CFont::GetFontHeight();

    int specials = 0;
    for (int i = 0; i < m_nSequenceLength; ++i) specials += IsWide(m_Sequence[i].m_nButton) ? 1 : 0;
    const float w = float(m_nButtonWidth), h = float(m_nButtonHeight), sp = float(m_nSpacing);
    // A wide icon takes three widths, hence two extra for each. With w = 30, sp = 10 and three
    // steps of which one is wide, that is 90 + 20 + 60 = 170, the same as 30 + 10 + 90 + 10 + 30
    // in the loop.
    const float rowWidth = float(m_nSequenceLength) * w + float(m_nSequenceLength - 1) * sp + 2.0f * w * float(specials);
    float y = float(m_nY);

    if (m_TextKey[0] != '\0') {
        const char16_t* caption = TextManager::Get(m_TextKey);
        const float wrap = screenWidth - 100.0f;
        // A caption too long for one line needs more room, so y moves for the caption and the icon
        // row together.
        if (CFont::GetStringWidth(caption, true) > wrap) y -= h - 2.0f * pY;
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetCentreSize(wrap);
        CFont::PrintString(screenWidth * 0.5f, y + h - 2.0f * pY - textHeight, caption);
    }

    Flat2dStates states;
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    float x = (screenWidth - rowWidth) * 0.5f;
    bool firstHold = true;
    CFont::SetCentreSize(screenWidth);
    for (int i = 0; i < m_nSequenceLength; ++i) {
        const ButtonStatus& step = m_Sequence[i];
        const float iconWidth = IsWide(step.m_nButton) ? 3.0f * w : w;
        const char* label = nullptr;
        float raise = textHeight - 5.0f;
        // Only the first hold step gets the hold label, and there it takes precedence over a
        // charge text. Later hold steps can still show theirs.
        if (step.m_bHold && firstHold) {
            label = kHoldText;
            raise += 5.0f * pY;
            firstHold = false;
        } else if (step.m_bChargeText) {
            label = kChargeText;
        }
        if (label != nullptr) {
            // A single step has its label centred over the icon; in a longer row labels start at
            // the icon's left edge.
            const bool alone = m_nSequenceLength == 1;
            CFont::SetJustification(alone ? JustificationEnum::CENTRE : JustificationEnum::LEFT);
            CFont::PrintString(alone ? x + iconWidth * 0.5f : x, y - raise, TextManager::Get(label));
        }
        CTexture* icon = ValidButton(step.m_nButton) ? m_apIcons[step.m_nButton] : nullptr;
        // Finished steps are dimmed, and a restart clears m_bDone, so the whole row lights up
        // again after a failure.
        const CRGBA colour = step.m_bDone ? CRGBA(155, 155, 155, 155) : CRGBA(255, 255, 255, 255);
        if (icon != nullptr) CSprite2d::DrawRect(x, y, x + iconWidth, y + h, icon, colour, uv0, uv1);
        x += iconWidth + sp;
    }
    CFont::DrawFonts();
    CFont::Details = saved;
}

void HUDButtonHistory::Draw() {
    // The lines and the sequence are never shown together. While steps exist the lines neither age
    // nor record, and they go on from there once the sequence is cleared.
    if (m_nSequenceLength == 0) {
        AgeLines();
        RecordController();
        GrabButtons();
        DrawLines();
        return;
    }
    bool timeout = false;
    if (!m_bIgnoreController) {
        GetUserButtonSequence();
        // With a limit of 5000 and a start at 10000, the sequence times out when the clock reaches
        // 15000. A limit of 0 means there is none.
        if (m_nTimeLimit > 0 && m_nSequenceClock >= m_nSequenceStart + uint32_t(m_nTimeLimit)) {
            const uint32_t now = CTimer::m_snTimeInMilliseconds;
            m_bFailed = true;
            // Has to be read before the restart, which sets m_nProgress back to 0.
            m_nFailedButton = m_Sequence[m_nProgress].m_nButton;
            RestartButtonSequenceTime();
            // The limit starts afresh as well, so the next try gets its full time.
            m_nLastStepTime = m_nSequenceStart = now;
            m_bChanged = true;
            timeout = true;
        }
    }
    if (!m_bFailed) {
        // Passed: the check stops until scripts resume it, with or without
        // a callback to hear of it.
        if (m_nProgress == m_nSequenceLength && m_bChanged) {
            m_Passed.Call(nullptr, 0, true);
            m_bIgnoreController = true;
        }
        if (m_bChanged) {
            const int button = m_nFailedButton;
            m_CorrectButton.Call(&button, 1, true);
        }
    }
    // A failure without a valid callback is not marked as reported. A timeout is reported whatever
    // the mark says.
    if (m_bFailed && m_bChanged && m_Failed.IsValid() && (timeout || !m_bFailureReported)) {
        // The second argument tells a timeout, 1, from a wrong or late press, 0.
        const int args[2] = {m_nFailedButton, timeout ? 1 : 0};
        m_Failed.Call(args, 2, true);
        m_bFailureReported = true;
    }
    // Reported once: a step or failure of an earlier frame is not news, and
    // a passed sequence is not passed again every frame.
    m_bChanged = false;
    // Drawing comes after the check, so a step finished in this frame is already dimmed.
    GrabButtons();
    DrawSequenceButtons();
}
