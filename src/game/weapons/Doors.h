#pragma once
// interim: the door states.

class Doors {
public:
    static void Init();
};
