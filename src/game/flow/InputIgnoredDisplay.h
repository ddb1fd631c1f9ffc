#pragma once
// interim: the input-ignored icon.

class InputIgnoredDisplay {
public:
    static void DrawInputIgnoredDisplay();
};
