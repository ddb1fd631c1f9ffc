#pragma once
// The console libraries' three-float vector, shared by the matrix library
// and the remote library.

struct Vec {
    float x, y, z;
};
