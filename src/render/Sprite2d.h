#pragma once
// interim: the 2D layer's pixel-aspect factors; 2D drawing is still to come.
class CSprite2d {
public:
    static inline float s_gPAR_x = 1.0f;
    static inline float s_gPAR_y = 1.0f;
};
