#pragma once
// The in-game menu layer the HUD and the input handlers call: it draws
// nothing and takes no input.
class UserInput;

class MenuSystemParams {
public:
    void SetFromButes() {}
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
