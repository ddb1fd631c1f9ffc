#pragma once
// interim: car generators.

class CTheCarGenerators {
public:
    static void Init();
    static void Update();
};
