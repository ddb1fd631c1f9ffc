#pragma once
// interim(game/script): punishment.

class Punish {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
