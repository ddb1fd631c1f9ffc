#pragma once
// interim(game/script): the running mission instances; nothing runs yet.

class CMissionRunInst {
public:
    static void RenderPrimary();
    static void RenderSecondary();
};
