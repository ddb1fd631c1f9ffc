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
    // interim(game/hud): queued text parameters are only kept (the last
    // four, cut to 127 characters) until taken; nothing fills them in yet.
    void AddParameter(int style, const char* key);
    std::string TakeInterimParameter();

private:
    std::string m_text[kStyles];
    static constexpr size_t kMaxParameters = 4;
    std::string m_parameters[kMaxParameters];
    size_t m_nParameters = 0;
};

// The cutscene subtitle element.
HUDText& CutsceneSubtitleText();
