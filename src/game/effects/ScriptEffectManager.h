#pragma once
// interim: script effects.

class ScriptEffectManager {
public:
    static void Update();
    static void Clear();
};
