#pragma once
// interim(game/peds): attitudes; no table is read yet.

class CAttitudes {
public:
    static void Initialise();
    static void Update();
};
