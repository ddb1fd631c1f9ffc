#include "game/hud/HUDButtonHistory.h"

#include <algorithm>
#include <cstdio>

#include "base/Timer.h"

HUDButtonHistory& HUDButtonHistory::Get() {
    static HUDButtonHistory history;
    return history;
}

HUDButtonHistory::HUDButtonHistory() {
    for (Line& line : m_Lines) {
        line.ring.assign(kDefaultLineEntries, ButtonStatus());
        line.displayTime = m_fDisplayTime;
    }
}

bool HUDButtonHistory::HasIcon(int button) { return button >= 24 && button <= 40 && button != 34; }

void HUDButtonHistory::AddButton(int line, int button, bool held) {
    if (!ValidLine(line) || !HasIcon(button)) return;
    Line& l = m_Lines[line];
    const int count = static_cast<int>(l.ring.size());
    if (count == 0) return;
    ButtonStatus& entry = l.ring[l.next];
    entry = ButtonStatus();
    entry.m_nButton = button;
    entry.m_bHold = held;
    if (l.displayTime > 0.0f)
        entry.m_nExpiry = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(l.displayTime * 1000.0f);
    l.next = (l.next + 1) % count;
    // A full ring drops its oldest entry.
    if (l.used < count)
        ++l.used;
    else
        l.first = l.next;
}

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

void HUDButtonHistory::ClearLine(int line) {
    if (!ValidLine(line)) return;
    Line& l = m_Lines[line];
    std::fill(l.ring.begin(), l.ring.end(), ButtonStatus());
    l.first = l.next = l.used = 0;
}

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

void HUDButtonHistory::IgnoreController(bool ignore) {
    m_bIgnoreController = ignore;
    m_nSequenceStart = m_nLastStepTime = CTimer::m_snTimeInMilliseconds;
    if (m_nSequenceLength > 0 && m_Sequence[m_nSequenceLength - 1].m_bHold)
        m_Sequence[m_nSequenceLength] = m_Sequence[m_nSequenceLength - 1];
}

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

void HUDButtonHistory::IgnoreButtonSequence(int button) {
    if (m_nIgnoredLength >= kCapacity) return;
    m_Ignored[m_nIgnoredLength] = ButtonStatus();
    m_Ignored[m_nIgnoredLength++].m_nButton = button;
}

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
