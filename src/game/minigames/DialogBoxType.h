#pragma once
// interim(game/minigames): modal dialogs; none open yet.

class DialogBoxType {
public:
    static inline int NumActiveBoxes = 0;
};
