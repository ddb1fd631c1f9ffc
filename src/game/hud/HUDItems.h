#pragma once
// interim: HUD items.

class cHUDItems {
public:
    static void Init();
    static void Reset();
};
