#pragma once
// interim: garages.

class CGarages {
public:
    static void Initialise();
    static void Reset();
    static void Update();
};
