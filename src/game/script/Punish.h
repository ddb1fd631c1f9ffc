#pragma once
// interim: punishment.

class Punish {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
