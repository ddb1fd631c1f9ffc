#pragma once
// interim(game/hud): the menu system's input hook; menus are still to come and
// take no event.
class UserInput;

class MenuSystem {
public:
    static MenuSystem* getInstance() {
        static MenuSystem instance;
        return &instance;
    }
    bool HandleUserInput(const UserInput&) { return false; }
    void Init() {}
    void Draw() {}
};
