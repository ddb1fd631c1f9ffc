#pragma once
// interim(game/hud): the script text places (the five generic text lines,
// the big and the small script text) are not drawn; what scripts put there
// is kept so that it is there to draw.
#include <string>
#include <vector>

// One parameter filled into a script text: a number, a text key or a
// literal text.
struct HUDTextParameter {
    enum Kind : int { kNumber = 2, kKey = 3, kLiteral = 4 };
    int m_nKind = kNumber;
    float m_fNumber = 0.0f;
    std::string m_Key;
    std::u16string m_Literal;
};

// The big or the small script text: a message by key for some seconds and
// the parameters filled into it.
class HUDScriptTextPlace {
public:
    static constexpr size_t kMaxParameters = 3;
    // A parameter past the third is dropped.
    void AddParameter(const HUDTextParameter& parameter);
    void SetMessage(const char* key, float seconds);
    // The message and its parameters go.
    void ClearMessage();

    std::string m_Key;
    float m_fSeconds = 0.0f;
    std::vector<HUDTextParameter> m_Parameters;
};

class HUDScriptText {
public:
    static constexpr int kGenericLines = 5;
    static HUDScriptText& Get();

    // The generic text element: line -1 is the first free line; a line out
    // of range, or no free line, drops the text.
    void DisplayString(const std::u16string& text, float seconds, int line);
    void RemoveString(int line);
    void Reset();

    std::u16string m_GenericLines[kGenericLines];
    float m_aGenericSeconds[kGenericLines] = {};
    HUDScriptTextPlace m_Big;
    HUDScriptTextPlace m_Small;
};
