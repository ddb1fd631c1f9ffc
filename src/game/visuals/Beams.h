#pragma once
// interim(game/visuals): light beams.

class Beams {
public:
    static void Render();
    static inline int beamCount = 0;
};
