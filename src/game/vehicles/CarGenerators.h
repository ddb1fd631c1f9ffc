#pragma once
// interim(game/vehicles): car generators.

class CTheCarGenerators {
public:
    static void Init();
    static void Update();
};
