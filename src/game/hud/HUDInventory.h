#pragma once
// interim: the inventory element.

class HUDInventory {
public:
    static void Initialize();
};
