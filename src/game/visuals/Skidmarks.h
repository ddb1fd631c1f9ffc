#pragma once
// interim(game/visuals): skid marks.

class Skidmarks {
public:
    static void Init();
    static void Update();
    static void Render();
};
