#pragma once
// interim(game/script): the script runtime does not exist yet: "main.lua" is
// not run and there is nothing to purge at a restart.

class ScriptManager {
public:
    static void Purge() {}
    static void Init();
    static void Update();
    // The id of the script running now, -2 when none runs.
    // interim(game/script): no script ever runs; tests set the id.
    static int GetCurrentScriptId() { return ms_nInterimCurrentScriptId; }
    static inline int ms_nInterimCurrentScriptId = -2;
};
