#pragma once
// interim: projected shadows.

class CProjectedShadows {
public:
    static void init();
    static void render();
};
