#pragma once
// The small script message (component 2, "SmallText_ForScript"): one text
// key for some seconds with up to three parameters, handed each frame to the
// text element's small subtitle style, which draws it.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/HUDText.h"

class HUDSmallScriptText : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::SMALL_TEXT_FOR_SCRIPT;
    static constexpr int kTextStyle = 0;  // the text element's "SubtitleSmall"
    static constexpr int kMaxParameters = 3;
    static constexpr int kMaxText = 127;

    static HUDSmallScriptText& Get();
    HUDSmallScriptText() { Reset(); }
    ~HUDSmallScriptText() override = default;

    // Colour, x, y, a style word and the alignment names; none of them
    // changes the look, which is the subtitle style's.
    void ReadFromArchive(BinArchive& archive) override;
    // Base reset; the end time 0, then the message cleared.
    void Reset() override;
    // While the message lasts, its parameters and key go to the text
    // element; once past its end it is hidden and cleared.
    void Draw() override;

    // Replaces any message; shows the element.
    void DisplayNewTextMessage(const char* key, float seconds);
    // Parameters come before their message: one added while a message is
    // up clears it first. A fourth is ignored.
    void AddParameter(const char16_t* text);
    void AddParameter(const char* key);
    void AddParameter(float value);
    void ClearMessage();

    const char* GetMessage() const { return m_Key; }
    bool IsActive() const { return m_bActive; }
    int GetParameterCount() const { return m_nParameters; }
    const HUDText::Parameter& GetParameter(int i) const { return m_Parameters[i]; }

    CVector2D m_Position;
    CRGBA m_Colour{255, 255, 255, 255};
    int16_t m_StyleWord = 0;

private:
    HUDText::Parameter* NextParameter(int kind);

    float m_fEndTime = 0.0f;
    char m_Key[kMaxText + 1] = {};
    int m_nParameters = 0;
    HUDText::Parameter m_Parameters[kMaxParameters];
    bool m_bActive = false;
};
