#pragma once
// The big script message (slot 1): one text key for some seconds with up
// to three parameters, handed each frame to the text element's large
// subtitle style, which draws it.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDBigScriptText : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::BIG_TEXT_FOR_SCRIPT;
    static constexpr int kTextStyle = 1;  // the text element's "SubtitleLarge"
    static constexpr int kMaxParameters = 3;
    static constexpr int kMaxText = 127;
    enum Kind : int { kFloat = 2, kNarrow = 3, kWide = 4 };
    struct Parameter {
        int kind = kFloat;
        float number = 0.0f;
        char narrow[kMaxText + 1] = {};
        char16_t wide[kMaxText + 1] = {};
    };

    static HUDBigScriptText& Get();
    HUDBigScriptText() { Reset(); }
    ~HUDBigScriptText() override = default;

    // Colour, x, y, a kept value and the alignment names; none of them
    // changes the look, which is the subtitle style's.
    void ReadFromArchive(BinArchive& archive) override;
    // Base reset, then the message cleared.
    void Reset() override;
    // While the message lasts, its parameters and key go to the text
    // element; once past its end it is cleared.
    void Draw() override;

    // Replaces any message; shows the element.
    void DisplayNewTextMessage(const char* key, float seconds);
    // Parameters come before their message: one added while a message is
    // up clears it first. A fourth is ignored.
    void AddParameter(const char16_t* text);
    void AddParameter(const char* text);
    void AddParameter(float value);
    void ClearMessage();
    bool IsMessageDisplayed() const;

    const char* GetMessage() const { return m_Message; }
    int GetParameterCount() const { return m_nParameters; }
    const Parameter& GetParameter(int i) const { return m_Parameters[i]; }

    CVector2D m_Position;
    CRGBA m_Colour{255, 255, 255, 255};
    int16_t m_LayoutValue = 0;

private:
    Parameter* NextParameter(int kind);

    float m_fEndTime = 0.0f;
    char m_Message[kMaxText + 1] = {};
    int m_nParameters = 0;
    Parameter m_Parameters[kMaxParameters];
    bool m_bActive = false;
};
