#pragma once
// interim(game/flow): the input-ignored icon.

class InputIgnoredDisplay {
public:
    static void DrawInputIgnoredDisplay();
};
