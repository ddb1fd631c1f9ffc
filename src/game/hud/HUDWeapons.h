#pragma once
// interim: the weapons element.

class HUDWeapons {
public:
    static void Initialize();
};
