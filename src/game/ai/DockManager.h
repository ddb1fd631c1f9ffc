#pragma once
// interim: dockers.

class CDockManager {
public:
    static void Initialise();
    static void ReInitialise();
};
