#pragma once
// interim(game/world): the world data archive is not read yet.

class DATManager {
public:
    static void Init();
    static void ReInit();
    static void CloseTriggerFile();
};
