#pragma once
// The in-game menu layer the HUD and the input handlers call: it draws
// nothing and takes no input.
#include <cstdint>

#include "base/Rect.h"
#include "base/Vector.h"

class UserInput;

// A menu's parameters as a menu track's record holds them: a rectangle
// (empty until set), a position, and words of their own, 72 bytes stored.
class MenuSystemParams {
public:
    MenuSystemParams() {
        m_Rect.Init();
        SetFromButes();
    }
    void SetFromButes() {}
    CRect m_Rect;                   // 0x00
    int32_t m_aWordsA[5] = {};      // 0x10
    CVector m_vecPosition;          // 0x24
    int32_t m_aWordsB[5] = {};      // 0x34
};

class MenuSystem {
public:
    static MenuSystem* getInstance() {
        static MenuSystem instance;
        return &instance;
    }
    bool HandleUserInput(const UserInput&) { return false; }
    void Init() {}
    void Draw() {}

private:
    MenuSystemParams m_Params;
};
