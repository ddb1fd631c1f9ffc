#pragma once
// interim(game/hud): the small script text is not drawn; what scripts put
// there is kept so that it is there to draw.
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

// The small script text: a message by key for some seconds and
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
    static HUDScriptText& Get();
    void Reset();

    HUDScriptTextPlace m_Small;
};
