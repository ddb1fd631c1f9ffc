#pragma once
// The remote-strap warning shown once at start-up: two pictures in the
// console's language, shown in turn for 5 s each (A, B, A, B) after A fades
// in, then a fade to black. Any button but a shake skips to the fade, once
// A has been up for 1,000 ms.
#include <cstddef>
#include <cstdint>

// The warning's language code for a console language (SCGetLanguage):
// "en" for English and anything unknown.
const char* StrapLanguageCode(uint8_t consoleLanguage);
// The names of picture A (second false) or B: the texture name, which is
// also the dictionary's, "strap_a_eu_<language>" with "_wide" in wide
// screen. False when it does not fit size.
bool StrapImageName(char* out, size_t size, bool second, uint8_t consoleLanguage, bool wide);

// The steps of the warning over time, apart from drawing and loading.
class StrapWarningSteps {
public:
    static constexpr uint32_t kFadeMs = 500;
    static constexpr uint32_t kShowMs = 5000;
    static constexpr uint32_t kSkipAfterMs = 1000;
    static constexpr uint32_t kLoadSecondAfterMs = 10;
    static constexpr int kDone = 9;

    explicit StrapWarningSteps(uint32_t startMs) : m_stepStart(startMs) {}
    // One pass at time nowMs with whether a button (not a shake) is held.
    // Answers true when picture B is to be loaded now (once, in step 1).
    bool Update(uint32_t nowMs, bool buttonPressed);
    int Step() const { return m_step; }
    bool Done() const { return m_step >= kDone; }
    bool CanSkip() const { return m_canSkip; }
    int AlphaA() const { return m_alphaA; }
    int AlphaB() const { return m_alphaB; }
    int FadeAlpha() const { return m_fade; }

private:
    void Next(uint32_t nowMs) {
        ++m_step;
        m_stepStart = nowMs;
    }

    int m_step = 0;
    uint32_t m_stepStart;
    bool m_canSkip = false;
    bool m_skipped = false;
    bool m_secondRequested = false;
    int m_alphaA = 0;
    int m_alphaB = 0;
    int m_fade = 0;
};
