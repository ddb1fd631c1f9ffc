#pragma once
// interim: the running mission instances; nothing runs yet.

class CMissionRunInst {
public:
    static void RenderPrimary();
    static void RenderSecondary();
};
