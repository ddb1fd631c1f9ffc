#pragma once
// interim: skid marks.

class Skidmarks {
public:
    static void Init();
    static void Update();
    static void Render();
};
