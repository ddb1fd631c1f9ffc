#pragma once
// interim: stop signs.

class StopSignManager {
public:
    static void Init();
};
