#pragma once
// interim(engine/render): the immediate-mode 3D buffer; nothing is buffered
// yet.

class Im3DBuffer {
public:
    static void Initialize();
};
