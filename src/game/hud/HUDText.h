#pragma once
// interim(game/hud): a text element of the HUD, here only the cutscene
// subtitle element (component 42) and the rule by which it takes a text; it
// is not drawn yet.
#include <string>

class HUDText {
public:
    static constexpr int kStyles = 4;
    static constexpr size_t kMaxText = 127;
    // A null or empty text clears the style; another text is kept only when
    // the style is empty (cut to 127 characters).
    void SetString(int style, const char* text);
    const std::string& GetString(int style) const;

private:
    std::string m_text[kStyles];
};

// The cutscene subtitle element.
HUDText& CutsceneSubtitleText();
