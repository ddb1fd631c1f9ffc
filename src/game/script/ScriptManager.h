#pragma once
// interim(game/script): the script runtime does not exist yet: "main.lua" is
// not run and there is nothing to purge at a restart.

class ScriptManager {
public:
    static void Purge() {}
    static void Init();
    static void Update();
};
